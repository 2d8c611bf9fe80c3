# For a toolchain file of a Debian cross compiler: the target's headers,
# libraries and CMake packages are found only under its target root
# (DMORV_TARGET_ROOT, e.g. /usr/aarch64-linux-gnu), the programs that run
# during the build only on the build machine.
set(CMAKE_FIND_ROOT_PATH ${DMORV_TARGET_ROOT})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
