# s390x, big-endian, binary128 long double.
# cmake -S . -B build-cross -DCMAKE_TOOLCHAIN_FILE=cmake/toolchains/s390x-linux-gnu.cmake ...
set(CMAKE_SYSTEM_PROCESSOR s390x)
set(crossTriplet s390x-linux-gnu)
set(crossQemu qemu-s390x)
include(${CMAKE_CURRENT_LIST_DIR}/DebianCross.cmake)
