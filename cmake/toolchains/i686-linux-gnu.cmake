# i386, the x87 80-bit long double.
# cmake -S . -B build-cross -DCMAKE_TOOLCHAIN_FILE=cmake/toolchains/i686-linux-gnu.cmake ...
set(CMAKE_SYSTEM_PROCESSOR i686)
set(crossTriplet i686-linux-gnu)
set(crossQemu qemu-i386)
include(${CMAKE_CURRENT_LIST_DIR}/DebianCross.cmake)
