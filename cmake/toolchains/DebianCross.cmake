# Shared part of the toolchain files here: Debian's cross compiler for
# ${crossTriplet} (package g++-${crossTriplet}), its libraries in
# /usr/${crossTriplet}, and the target's programs run under qemu-user, both
# at build time (the table generator, test discovery) and by ctest.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_C_COMPILER ${crossTriplet}-gcc)
set(CMAKE_CXX_COMPILER ${crossTriplet}-g++)
set(CMAKE_FIND_ROOT_PATH /usr/${crossTriplet})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
# The target's loader would otherwise take libraries listed in the host's
# /etc/ld.so.cache (amd64's 32-bit libc6-i386, say) over the ones of the cross
# toolchain, and a C library that does not match its loader hangs in
# pthread_create.
set(CMAKE_CROSSCOMPILING_EMULATOR
    ${crossQemu} -L /usr/${crossTriplet} -E LD_LIBRARY_PATH=/usr/${crossTriplet}/lib)
