# arm64, little-endian, binary128 long double.
# cmake -S . -B build-cross -DCMAKE_TOOLCHAIN_FILE=cmake/toolchains/aarch64-linux-gnu.cmake ...
set(CMAKE_SYSTEM_PROCESSOR aarch64)
set(crossTriplet aarch64-linux-gnu)
set(crossQemu qemu-aarch64)
include(${CMAKE_CURRENT_LIST_DIR}/DebianCross.cmake)
