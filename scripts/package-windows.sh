#!/usr/bin/env bash
# The Windows download: builds Zonmere.dll for one target with Debian's
# MinGW-w64 (cmake/toolchains/; the table generator runs under Wine) and
# packs zonmere-<version>-<target>.zip into OUT-DIR: the stripped DLL, its
# import library, the header, zonmere-lookup.exe, the C++ runtime DLLs it needs, an example
# caller, windows/README.txt, the data sources and the licence texts.
# The zip is the same bytes from every build of the same commit: fixed file
# times (the commit's), fixed modes, sorted entries, no extra fields, and no
# link time in the PE headers.
# Usage: bash scripts/package-windows.sh win64|win32 BUILD-DIR OUT-DIR
set -euo pipefail
cd "$(dirname "$0")/.."
target=$1 build=$(realpath -m "$2") out=$(realpath -m "$3")
case $target in
win64) triplet=x86_64-w64-mingw32 loader=/usr/lib/wine/wine64 wineArch=win64 ;;
win32) triplet=i686-w64-mingw32 loader=/usr/lib/wine/wine wineArch=win32 ;;
*) echo "package-windows: unknown target $target" >&2; exit 2 ;;
esac
jobs=${JOBS:-2}
cxx=$triplet-g++-posix
runtimeDir=$(dirname "$("$cxx" -print-file-name=libstdc++-6.dll)")

# Wine runs the table generator: a prefix of its own, one wineserver.
prefix=$build/wineprefix
mkdir -p "$build" "$out"
[ -f "$prefix/system.reg" ] || rm -rf "$prefix"
sh cmake/toolchains/wine-run.sh "$loader" "$wineArch" "$prefix" "$runtimeDir" wineboot --init \
    >"$build/wineboot.log" 2>&1 || true
WINEPREFIX=$prefix /usr/lib/wine/wineserver -p >/dev/null 2>&1 || true
trap 'WINEPREFIX=$prefix /usr/lib/wine/wineserver -k >/dev/null 2>&1 || true' EXIT

log=$build/package.log
# -O2 as in the cross suite: GCC 12's -O3 warns falsely (-Wrestrict) in
# std::string's operator+.
if ! { cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_CXX_FLAGS_RELEASE="-O2 -DNDEBUG" -DWARNINGS_AS_ERRORS=ON \
    -DBUILD_GUI=OFF -DBUILD_BENCHMARKS=OFF -DGTEST_SOURCE_DIR=/usr/src/googletest \
    -DCMAKE_TOOLCHAIN_FILE="cmake/toolchains/$triplet.cmake" -DZONMERE_WINEPREFIX="$prefix" &&
    cmake --build "$build" -j"$jobs" --target Zonmere zonmere-lookup; } >"$log" 2>&1; then
    tail -n 30 "$log"
    echo "package-windows: the $target build failed (log in $log)" >&2
    exit 1
fi
version=$(sed -n 's/^CMAKE_PROJECT_VERSION:[A-Z]*=//p' "$build/CMakeCache.txt")

# The commit's time, or a fixed one outside a git checkout: the files' times
# in the zip, and the PE header's time that strip writes (it reads
# SOURCE_DATE_EPOCH; the linker was told to write none).
epoch=${SOURCE_DATE_EPOCH:-$(git log -1 --format=%ct 2>/dev/null || echo 1767225600)}
export SOURCE_DATE_EPOCH=$epoch

name=zonmere-$version-$target
stage=$build/stage/$name
rm -rf "$build/stage"
mkdir -p "$stage/data" "$stage/licenses"
"$triplet-strip" -o "$stage/Zonmere.dll" "$build/bin/Zonmere.dll"
"$triplet-strip" -o "$stage/zonmere-lookup.exe" "$build/bin/zonmere-lookup.exe"
cp "$build/zonmere/libZonmere.dll.a" zonmere/include/Zonmere.h "$stage/"
# The runtime DLLs that the library and a caller built with the same
# compiler load: libgcc_s's name tells its unwinder (seh, dw2).
# Debian ships them with their debug sections (libstdc++'s is 23 MB).
for dll in "$runtimeDir/libstdc++-6.dll" "$runtimeDir"/libgcc_s_*-1.dll \
    "/usr/$triplet/lib/libwinpthread-1.dll"; do
    "$triplet-strip" -o "$stage/$(basename "$dll")" "$dll"
done
cp examples/loader/main.cpp "$stage/example-loader.cpp"
cp windows/README.txt "$stage/README.txt"
cp zonmere/table/data/*.tsv zonmere/table/data/SOURCES.md "$stage/data/"
cp zonmere/table/data/licenses/* "$stage/licenses/"
cp debian/copyright "$stage/licenses/copyright.txt"
cp /usr/share/doc/gcc-mingw-w64-base/copyright "$stage/licenses/gcc-runtime-copyright.txt"
cp /usr/share/doc/mingw-w64-common/copyright "$stage/licenses/mingw-w64-copyright.txt"
cp /usr/share/common-licenses/GPL-3 "$stage/licenses/GPL-3.txt"

find "$build/stage" -type d -exec chmod 755 {} + -o -type f -exec chmod 644 {} +
find "$build/stage" -exec touch -h -d "@$epoch" {} +
rm -f "$out/$name.zip"
# zip stores local times: UTC makes them the same everywhere.
(cd "$build/stage" && find "$name" -type f | LC_ALL=C sort |
    TZ=UTC zip -X -D -q -9 "$out/$name.zip" -@)
echo "$out/$name.zip"
