# 32-bit x86 Linux, built with Debian's cross compiler (g++-i686-linux-gnu).
# An x86-64 kernel runs the programs natively with Debian's i386 libraries
# (libc6:i386, libstdc++6:i386), so no emulator is needed.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR i686)
set(CMAKE_LIBRARY_ARCHITECTURE i386-linux-gnu)

set(CMAKE_C_COMPILER i686-linux-gnu-gcc)
set(CMAKE_CXX_COMPILER i686-linux-gnu-g++)

# Double arithmetic in SSE2 registers, every operation rounded to a double,
# rather than the compiler's default x87 code. Measured end to end on the
# same machine, dmorv32 takes a quarter longer for the same run with x87
# code and dmorv an eighth: the x87 code moves every value through the
# register stack and the program's rates would carry that cost. Both ways
# of carrying intermediates are allowed to the programs; the tests expect
# this one. A processor without SSE2 (before the Pentium 4) needs
# -mfpmath=387 in CMAKE_CXX_FLAGS.
set(CMAKE_C_FLAGS_INIT "-msse2 -mfpmath=sse")
set(CMAKE_CXX_FLAGS_INIT "-msse2 -mfpmath=sse")

set(DMORV_TARGET_ROOT /usr/i686-linux-gnu)
include(${CMAKE_CURRENT_LIST_DIR}/../cross-target-root.cmake)
