# 64-bit ARM (arm64-v8a on a phone): Debian's aarch64-linux-gnu cross compiler, run under qemu.
set(CMAKE_SYSTEM_PROCESSOR aarch64)
set(POSELING_TRIPLET aarch64-linux-gnu)
set(POSELING_MULTIARCH aarch64-linux-gnu)
set(POSELING_DEBIAN_ARCH arm64)
set(POSELING_EMULATOR /usr/bin/qemu-aarch64-static)
include(${CMAKE_CURRENT_LIST_DIR}/cross-debian.cmake)
