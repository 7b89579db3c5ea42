# 32-bit x86 (x86 on a phone): Debian's i686-linux-gnu cross compiler; x86-64 runs it natively.
set(CMAKE_SYSTEM_PROCESSOR i686)
set(POSELING_TRIPLET i686-linux-gnu)
set(POSELING_MULTIARCH i386-linux-gnu)
set(POSELING_DEBIAN_ARCH i386)
include(${CMAKE_CURRENT_LIST_DIR}/cross-debian.cmake)
