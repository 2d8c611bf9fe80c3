# 64-bit ARM Linux, built with Debian's cross compiler (g++-aarch64-linux-gnu)
# and run on the build machine under qemu-user (qemu-aarch64), which finds
# the target's loader and libraries under the cross compiler's target root.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR aarch64)
set(CMAKE_LIBRARY_ARCHITECTURE aarch64-linux-gnu)

set(CMAKE_C_COMPILER aarch64-linux-gnu-gcc)
set(CMAKE_CXX_COMPILER aarch64-linux-gnu-g++)

set(DMORV_TARGET_ROOT /usr/aarch64-linux-gnu)
include(${CMAKE_CURRENT_LIST_DIR}/../cross-target-root.cmake)

set(CMAKE_CROSSCOMPILING_EMULATOR qemu-aarch64 -L ${DMORV_TARGET_ROOT})
