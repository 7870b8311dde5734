# armhf, long double is a double.
# cmake -S . -B build-cross -DCMAKE_TOOLCHAIN_FILE=cmake/toolchains/arm-linux-gnueabihf.cmake ...
set(CMAKE_SYSTEM_PROCESSOR armv7l)
set(crossTriplet arm-linux-gnueabihf)
set(crossQemu qemu-arm)
include(${CMAKE_CURRENT_LIST_DIR}/DebianCross.cmake)
