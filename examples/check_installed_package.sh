#!/usr/bin/env bash
# Installs a build into a fresh prefix (not the one it was configured for),
# checks the installed tree file by file, then builds examples/consumer
# against that prefix twice: through find_package(Zonmere) and through
# pkg-config. Both consumers must get the documented answers.
# Usage: check_installed_package.sh BUILD-DIR CXX [--with-order]
set -euo pipefail
build=$1 cxx=$2 withOrder=${3:-}
src=$(cd "$(dirname "$0")/.." && pwd)
# Outside the build and source trees, so that a path into them shows.
work=$(mktemp -d "${TMPDIR:-/tmp}/zonmere-install.XXXXXX")
fail() { echo "FAIL: $* (files in $work)" >&2; exit 1; }

prefix=$work/prefix
cmake --install "$build" --prefix "$prefix" >"$work/install.log"
libdir=$(sed -n 's/^CMAKE_INSTALL_LIBDIR:[A-Z]*=//p' "$build/CMakeCache.txt")

# Exactly these files and links, nothing else (no static helper libraries,
# no tests, no generator).
expected=(
  "bin/zonmere-lookup"
  "include/Zonmere.h"
  "$libdir/libZonmere.so.1.0.0"
  "$libdir/libZonmere.so.1 -> libZonmere.so.1.0.0"
  "$libdir/libZonmere.so -> libZonmere.so.1"
  "$libdir/pkgconfig/zonmere.pc"
  "$libdir/cmake/Zonmere/ZonmereConfig.cmake"
  "$libdir/cmake/Zonmere/ZonmereConfigVersion.cmake"
  "$libdir/cmake/Zonmere/ZonmereTargets.cmake"
  "$libdir/cmake/Zonmere/ZonmereTargets-$(sed -n 's/^CMAKE_BUILD_TYPE:[A-Z]*=//p' "$build/CMakeCache.txt" | tr 'A-Z' 'a-z').cmake"
  "share/man/man1/zonmere-lookup.1"
  "share/man/man3/NuGetLat.3"
)
if [ "$withOrder" = --with-order ]; then
  expected+=(
    "bin/order"
    "share/man/man1/order.1"
    "share/applications/com.example.order.desktop"
    "share/icons/hicolor/scalable/apps/com.example.order.svg"
    "share/metainfo/com.example.order.metainfo.xml"
  )
fi
# ZonmereTargets-<config>.cmake: "" (no build type) gives -noconfig.
expected=("${expected[@]/ZonmereTargets-.cmake/ZonmereTargets-noconfig.cmake}")
(cd "$prefix" && find . \( -type f -printf '%P\n' \) -o \( -type l -printf '%P -> %l\n' \)) |
  sort >"$work/installed.txt"
printf '%s\n' "${expected[@]}" | sort >"$work/expected.txt"
diff -u "$work/expected.txt" "$work/installed.txt" || fail "installed files differ (- expected, + installed)"

readelf -d "$prefix/$libdir/libZonmere.so.1.0.0" | grep -q 'Library soname: \[libZonmere.so.1\]' ||
  fail "SONAME is not libZonmere.so.1"
for f in "$prefix/bin/"* "$prefix/$libdir/libZonmere.so.1.0.0"; do
  if readelf -d "$f" | grep -E 'R(UN)?PATH'; then fail "$f keeps a run path"; fi
done
# Text files must not point back into the build or source tree.
if grep -rIlF -e "$build" -e "$src" "$prefix"; then
  fail "installed files name the build or source tree"
fi

# The installed tool loads the installed library by its SONAME.
out=$(LD_LIBRARY_PATH="$prefix/$libdir" "$prefix/bin/zonmere-lookup" 00401)
[ "$out" = $'00401\t41.138069' ] || fail "installed zonmere-lookup said: $out"

# Consumer 1: CMake package.
cmake -S "$src/examples/consumer" -B "$work/cmake-consumer" -G Ninja \
      -DCMAKE_CXX_COMPILER="$cxx" -DCMAKE_PREFIX_PATH="$prefix" >"$work/cmake-consumer.log"
grep -qxF "Zonmere_DIR:PATH=$prefix/$libdir/cmake/Zonmere" "$work/cmake-consumer/CMakeCache.txt" ||
  fail "find_package(Zonmere) did not use $prefix"
cmake --build "$work/cmake-consumer" >>"$work/cmake-consumer.log"
"$work/cmake-consumer/consumer" || fail "the CMake consumer got wrong answers"

# A newer major version must not be taken for this one.
mkdir -p "$work/needs-2"
printf 'cmake_minimum_required(VERSION 3.25)\nproject(N LANGUAGES NONE)\nfind_package(Zonmere 2.0 REQUIRED)\n' \
  >"$work/needs-2/CMakeLists.txt"
if cmake -S "$work/needs-2" -B "$work/needs-2/build" -DCMAKE_PREFIX_PATH="$prefix" >/dev/null 2>&1; then
  fail "find_package(Zonmere 2.0) accepted version 1.0"
fi

# Consumer 2: pkg-config, isolated from the system's search path.
export PKG_CONFIG_LIBDIR="$prefix/$libdir/pkgconfig"
[ "$(pkg-config --variable=prefix zonmere)" = "$prefix" ] || fail "zonmere.pc names another prefix"
[ "$(pkg-config --modversion zonmere)" = 1.0 ] || fail "zonmere.pc version is not 1.0"
# shellcheck disable=SC2046
"$cxx" -std=c++20 -o "$work/pc-consumer" "$src/examples/consumer/main.cpp" \
       $(pkg-config --cflags --libs zonmere)
LD_LIBRARY_PATH=$(pkg-config --variable=libdir zonmere) "$work/pc-consumer" ||
  fail "the pkg-config consumer got wrong answers"
echo "installed package: layout, CMake and pkg-config consumers OK"
rm -rf "$work"
