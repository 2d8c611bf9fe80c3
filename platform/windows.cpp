// Windows implementation of the platform interface, on the Win32 console,
// file and time services: GetStdHandle, GetFileType, ReadFile, WriteFile,
// SetFilePointerEx, GetLocalTime and ExitProcess. Floating-point faults arrive as structured
// exceptions and reach the program through a vectored exception handler.
#include "platform/platform.h"

#include <windows.h>

#include <cstring>

namespace platform {

namespace {

HANDLE standard_handle(int handle) {
    switch (handle) {
    case standard_input: return GetStdHandle(STD_INPUT_HANDLE);
    case standard_output: return GetStdHandle(STD_OUTPUT_HANDLE);
    default: return GetStdHandle(STD_ERROR_HANDLE);
    }
}

}  // namespace

// A write to a closed pipe fails with an error code of its own and never
// ends the process, so there is nothing to prepare.
void start_process() {}

bool is_character_device(int handle) { return GetFileType(standard_handle(handle)) == FILE_TYPE_CHAR; }

int read_bytes(int handle, unsigned char* buffer, int capacity) {
    DWORD got = 0;
    if (ReadFile(standard_handle(handle), buffer, static_cast<DWORD>(capacity), &got, nullptr))
        return static_cast<int>(got);
    // The writing end of a pipe has been closed: that is the end of the input.
    if (GetLastError() == ERROR_BROKEN_PIPE) return 0;
    return -1;
}

bool move_read_position_back(int handle, int count) {
    // Only a disk file has a read position; a pipe or a device keeps none.
    const HANDLE file = standard_handle(handle);
    if (GetFileType(file) != FILE_TYPE_DISK) return false;
    LARGE_INTEGER distance{};
    distance.QuadPart = -static_cast<LONGLONG>(count);
    return SetFilePointerEx(file, distance, nullptr, FILE_CURRENT) != 0;
}

WriteOutcome write_bytes(int handle, const unsigned char* bytes, int count) {
    DWORD wrote = 0;
    if (WriteFile(standard_handle(handle), bytes, static_cast<DWORD>(count), &wrote, nullptr))
        return wrote == static_cast<DWORD>(count) ? WriteOutcome::complete : WriteOutcome::shortfall;
    switch (GetLastError()) {
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL:
        return WriteOutcome::no_space;
    case ERROR_ACCESS_DENIED:
    case ERROR_LOCK_VIOLATION:
    case ERROR_INVALID_HANDLE:
        return WriteOutcome::access_denied;
    default:
        return WriteOutcome::shortfall;
    }
}

TimeOfDay local_time_of_day() {
    SYSTEMTIME now{};
    GetLocalTime(&now);
    TimeOfDay time;
    time.hour = static_cast<std::int16_t>(now.wHour);
    time.minute = static_cast<std::int16_t>(now.wMinute);
    time.second = static_cast<std::int16_t>(now.wSecond);
    time.hundredth = static_cast<std::int16_t>(now.wMilliseconds / 10);
    return time;
}

namespace {

FloatingFaultHandler fault_handler = nullptr;

// Exception flags and their masks in the SSE control register.
constexpr unsigned long mxcsr_invalid = 0x01;
constexpr unsigned long mxcsr_divide_by_zero = 0x04;
constexpr unsigned long mxcsr_overflow = 0x08;
constexpr int mxcsr_mask_shift = 7;
// Where the SSE control register lies in the FXSAVE image of a context.
constexpr std::size_t fxsave_mxcsr_offset = 24;

// The SSE control register as it was when the faulting instruction ran.
unsigned long saved_mxcsr(const CONTEXT& context) {
#if defined(__x86_64__)
    return context.MxCsr;
#else
    if ((context.ContextFlags & CONTEXT_EXTENDED_REGISTERS) != CONTEXT_EXTENDED_REGISTERS) return 0;
    DWORD mxcsr = 0;
    std::memcpy(&mxcsr, context.ExtendedRegisters + fxsave_mxcsr_offset, sizeof mxcsr);
    return mxcsr;
#endif
}

// An SSE instruction reports every unmasked exception it raised at once; the
// flags that are raised and not masked tell which.
bool classify_sse_fault(unsigned long mxcsr, FloatingFault& fault) {
    const unsigned long unmasked = (mxcsr & 0x3F) & ~(mxcsr >> mxcsr_mask_shift);
    if (unmasked & mxcsr_invalid) {
        fault = FloatingFault::invalid_operation;
    } else if (unmasked & mxcsr_divide_by_zero) {
        fault = FloatingFault::division_by_zero;
    } else if (unmasked & mxcsr_overflow) {
        fault = FloatingFault::overflow;
    } else {
        return false;
    }
    return true;
}

LONG CALLBACK on_exception(EXCEPTION_POINTERS* exception) {
    FloatingFault fault;
    switch (exception->ExceptionRecord->ExceptionCode) {
    case EXCEPTION_FLT_INVALID_OPERATION: fault = FloatingFault::invalid_operation; break;
    case EXCEPTION_FLT_DIVIDE_BY_ZERO: fault = FloatingFault::division_by_zero; break;
    case EXCEPTION_FLT_OVERFLOW: fault = FloatingFault::overflow; break;
    case STATUS_FLOAT_MULTIPLE_TRAPS:
        if (!classify_sse_fault(saved_mxcsr(*exception->ContextRecord), fault)) return EXCEPTION_CONTINUE_SEARCH;
        break;
    default:
        return EXCEPTION_CONTINUE_SEARCH;
    }
    // The x87 still holds the exception that raised the fault; cleared, it
    // cannot fault again at the next x87 instruction on the way out.
    __asm__ volatile("fnclex");
    fault_handler(fault);
    ExitProcess(1);  // the handler never returns; this is a last guard
}

}  // namespace

bool trap_floating_faults(FloatingFaultHandler handler) {
    fault_handler = handler;
    if (AddVectoredExceptionHandler(1, on_exception) == nullptr) return false;
    // The x87 keeps the precision and rounding it has; its six exception
    // masks become: invalid operation, division by zero and overflow
    // unmasked, the others masked, and the reserved bits 6 and 7 set.
    unsigned short control = 0;
    __asm__ volatile("fnstcw %0" : "=m"(control));
    control = static_cast<unsigned short>((control & 0xFFC0) | 0x00F2);
    __asm__ volatile("fnclex\n\tfldcw %0" : : "m"(control));
#if defined(__SSE2_MATH__)
    // The doubles are computed with SSE instructions: the same masks there,
    // with rounding and the other modes left alone and no flag raised.
    unsigned int mxcsr = 0;
    __asm__ volatile("stmxcsr %0" : "=m"(mxcsr));
    constexpr unsigned int masks = 0x3F << mxcsr_mask_shift;
    constexpr unsigned int masked = (0x02 | 0x10 | 0x20) << mxcsr_mask_shift;  // denormal, underflow, inexact
    mxcsr = (mxcsr & ~masks & ~0x3Fu) | masked;
    __asm__ volatile("ldmxcsr %0" : : "m"(mxcsr));
#endif
    return true;
}

[[noreturn]] void end_process(int status) {
    ExitProcess(static_cast<UINT>(status));
}

}  // namespace platform
