# Cross build for 64-bit ARM phones with Debian's g++-aarch64-linux-gnu.
# Target libraries come from the multiarch folders (the cross libc in
# /usr/aarch64-linux-gnu, -dev:arm64 packages in /usr/lib/aarch64-linux-gnu),
# which the compiler and CMake search by themselves. Programs built here run
# on an x86 machine through qemu-user.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR aarch64)
set(CMAKE_C_COMPILER aarch64-linux-gnu-gcc)
set(CMAKE_CXX_COMPILER aarch64-linux-gnu-g++)
set(CMAKE_LIBRARY_ARCHITECTURE aarch64-linux-gnu)
set(CMAKE_CROSSCOMPILING_EMULATOR qemu-aarch64 -L /usr/aarch64-linux-gnu)

# A whole-program build points KIV_SYSROOT at a folder holding the arm64
# -dev packages unpacked (scripts/build-aarch64.sh makes one), so that the
# host needs no foreign packages installed.
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES KIV_SYSROOT)
if(KIV_SYSROOT)
  set(CMAKE_SYSROOT ${KIV_SYSROOT})
  set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
  set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
  set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
  set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
  set(CMAKE_CROSSCOMPILING_EMULATOR qemu-aarch64 -L ${KIV_SYSROOT})
endif()
