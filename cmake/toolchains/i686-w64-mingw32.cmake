# 32-bit Windows, the x87 80-bit long double, run under Wine's 32-bit loader
# in a 32-bit prefix.
# cmake -S . -B build-win32 -DCMAKE_TOOLCHAIN_FILE=cmake/toolchains/i686-w64-mingw32.cmake ...
set(CMAKE_SYSTEM_PROCESSOR i686)
set(crossTriplet i686-w64-mingw32)
set(crossWine /usr/lib/wine/wine)
set(crossWineArch win32)
include(${CMAKE_CURRENT_LIST_DIR}/MinGWCross.cmake)
