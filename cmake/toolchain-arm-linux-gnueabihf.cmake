# Cross build for 32-bit ARM (ARMv7, hard float) with Debian's
# g++-arm-linux-gnueabihf, at the distribution's own baseline (no -mfpu=neon:
# the NEON kernels check the CPU at run time there). Programs built here run
# on an x86 machine through qemu-user.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR armv7l)
set(CMAKE_C_COMPILER arm-linux-gnueabihf-gcc)
set(CMAKE_CXX_COMPILER arm-linux-gnueabihf-g++)
set(CMAKE_LIBRARY_ARCHITECTURE arm-linux-gnueabihf)
set(CMAKE_CROSSCOMPILING_EMULATOR qemu-arm -L /usr/arm-linux-gnueabihf)
