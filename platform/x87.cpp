// The floating-point unit of the x86 processors, the x87: its probe and its
// control word, shared by every operating system on them.
#include "platform/platform.h"

#if !defined(__x86_64__) && !defined(__i386__)
#error "the x87 probe is built for x86 processors only"
#endif

namespace platform {

bool floating_point_unit_present() {
    // Reset the x87 unit and read back its control and status words, as a
    // start-up probe of the hardware does.
    unsigned short control = 0;
    unsigned short status = 0xFFFF;
    __asm__ volatile("fninit\n\tfnstcw %0\n\tfnstsw %1" : "=m"(control), "=m"(status));
    return (control & 0x0F3F) == 0x033F && (status & 0xB8BF) == 0;
}

bool load_x87_control_word(std::uint16_t word) {
    __asm__ volatile("fldcw %0" : : "m"(word));
    return true;
}

}  // namespace platform
