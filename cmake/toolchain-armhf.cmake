# 32-bit ARM with hard float (armeabi-v7a on a phone): Debian's arm-linux-gnueabihf cross
# compiler (ARMv7-A, Thumb-2, VFPv3-D16), run under qemu.
set(CMAKE_SYSTEM_PROCESSOR armv7l)
set(POSELING_TRIPLET arm-linux-gnueabihf)
set(POSELING_MULTIARCH arm-linux-gnueabihf)
set(POSELING_DEBIAN_ARCH armhf)
set(POSELING_EMULATOR /usr/bin/qemu-arm-static)
include(${CMAKE_CURRENT_LIST_DIR}/cross-debian.cmake)
