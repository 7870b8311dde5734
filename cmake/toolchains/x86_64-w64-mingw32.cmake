# 64-bit Windows, run under Wine's 64-bit loader.
# cmake -S . -B build-win64 -DCMAKE_TOOLCHAIN_FILE=cmake/toolchains/x86_64-w64-mingw32.cmake ...
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(crossTriplet x86_64-w64-mingw32)
set(crossWine /usr/lib/wine/wine64)
set(crossWineArch win64)
include(${CMAKE_CURRENT_LIST_DIR}/MinGWCross.cmake)
