# Shared part of the cross toolchains: Debian's cross compiler POSELING_TRIPLET-g++ and the
# target's multiarch libraries (dpkg --add-architecture), found in /usr/lib/POSELING_MULTIARCH.
# Included by the per-target files next to this one; scripts/cross-test.sh installs both.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_C_COMPILER ${POSELING_TRIPLET}-gcc)
set(CMAKE_CXX_COMPILER ${POSELING_TRIPLET}-g++)
set(CMAKE_LIBRARY_ARCHITECTURE ${POSELING_MULTIARCH})

# Headers are shared between architectures in /usr/include; libraries, their pkg-config files
# and CMake packages live under the multiarch folder. Only the target's .pc files may answer, so a
# host library can never slip into the link.
set(ENV{PKG_CONFIG_LIBDIR} "/usr/lib/${POSELING_MULTIARCH}/pkgconfig:/usr/share/pkgconfig")
set(ENV{PKG_CONFIG_PATH} "")
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)

# The target's JDK (openjdk-17-jdk-headless:<arch>): its libjvm for the JNI tests and its
# java to load libposeling.so; javac stays the host's, class files are the same everywhere.
set(poseling_target_jdk /usr/lib/jvm/java-17-openjdk-${POSELING_DEBIAN_ARCH})
if(EXISTS ${poseling_target_jdk})
  set(ENV{JAVA_HOME} ${poseling_target_jdk})
  # The server VM: i386's client libjvm leaves a symbol of its own undefined at link time.
  if(NOT DEFINED JAVA_JVM_LIBRARY AND EXISTS ${poseling_target_jdk}/lib/server/libjvm.so)
    set(JAVA_JVM_LIBRARY ${poseling_target_jdk}/lib/server/libjvm.so CACHE FILEPATH "The target's libjvm")
  endif()
endif()
if(NOT DEFINED Java_JAVAC_EXECUTABLE AND EXISTS /usr/lib/jvm/default-java/bin/javac)
  set(Java_JAVAC_EXECUTABLE /usr/lib/jvm/default-java/bin/javac CACHE FILEPATH "javac")
endif()

# ctest starts the target's programs through qemu-user where the host CPU cannot run them;
# programs they start themselves run through binfmt_misc (see scripts/cross-test.sh).
if(POSELING_EMULATOR)
  set(CMAKE_CROSSCOMPILING_EMULATOR ${POSELING_EMULATOR})
endif()
