# ppc64el, long double made of two doubles.
# cmake -S . -B build-cross -DCMAKE_TOOLCHAIN_FILE=cmake/toolchains/powerpc64le-linux-gnu.cmake ...
set(CMAKE_SYSTEM_PROCESSOR ppc64le)
set(crossTriplet powerpc64le-linux-gnu)
set(crossQemu qemu-ppc64le)
include(${CMAKE_CURRENT_LIST_DIR}/DebianCross.cmake)
