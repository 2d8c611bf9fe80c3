# Cross-build for 32-bit Windows with Debian's MinGW-w64 i686 compiler.
#
# The -posix variant of the compiler: its C++ library has std::mutex and
# std::thread, which GoogleTest needs. The C and C++ run time is linked in
# statically, so that the programs start on a machine (or a Wine prefix)
# that has none of the compiler's DLLs.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86)

set(MINGW_TRIPLET i686-w64-mingw32)
set(CMAKE_C_COMPILER ${MINGW_TRIPLET}-gcc-posix)
set(CMAKE_CXX_COMPILER ${MINGW_TRIPLET}-g++-posix)
set(CMAKE_RC_COMPILER ${MINGW_TRIPLET}-windres)

set(DMORV_TARGET_ROOT /usr/${MINGW_TRIPLET})
include(${CMAKE_CURRENT_LIST_DIR}/../cross-target-root.cmake)

# The instructions the doubles are computed with: sse2 (SSE2 registers) or
# x87 (the coprocessor's stack). bench/windows.sh measures both.
set(DMORV_WINDOWS_FLOATING_POINT sse2 CACHE STRING "Code for the doubles: sse2 or x87")
set_property(CACHE DMORV_WINDOWS_FLOATING_POINT PROPERTY STRINGS sse2 x87)
if(DMORV_WINDOWS_FLOATING_POINT STREQUAL "sse2")
  set(CMAKE_C_FLAGS_INIT "-msse2 -mfpmath=sse")
  set(CMAKE_CXX_FLAGS_INIT "-msse2 -mfpmath=sse")
elseif(DMORV_WINDOWS_FLOATING_POINT STREQUAL "x87")
  set(CMAKE_C_FLAGS_INIT "-mfpmath=387")
  set(CMAKE_CXX_FLAGS_INIT "-mfpmath=387")
else()
  message(FATAL_ERROR "DMORV_WINDOWS_FLOATING_POINT is sse2 or x87, not ${DMORV_WINDOWS_FLOATING_POINT}")
endif()

# CRT_fp8.o: the run time's start-up leaves the x87 at the 53-bit precision
# that Windows starts every process with, where the compiler's default
# start-up would switch it to 64 bits behind the program's back.
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static -static-libgcc -static-libstdc++ /usr/${MINGW_TRIPLET}/lib/CRT_fp8.o")
