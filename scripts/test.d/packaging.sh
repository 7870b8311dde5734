#!/usr/bin/env bash
# The Debian packages: builds them with scripts/package.sh, runs lintian and
# the desktop and AppStream validators on them, checks what each package
# holds; then, as root only, installs them, starts the installed order under
# the test X server, asks the installed zonmere-lookup, builds a program
# against the installed library, purges the packages and checks that nothing
# of them is left.
# Then the Windows zips, where the Windows steps run.
# With --install-only it installs what packaging needs and stops.
set -euo pipefail
cd "$(dirname "$0")/../.."
source scripts/lib/packages.sh
if windowsWanted; then installPackages packaging "${windowsPackages[@]}"; fi
if [ "${1:-}" = --install-only ]; then exec bash scripts/package.sh --deps-only; fi
root=$PWD
out=$root/build-deb
arch=$(dpkg-architecture -qDEB_HOST_MULTIARCH)
packages=(order libzonmere1 libzonmere-dev zonmere-tools)
errors=0
fail() { echo "packaging: FAILED: $*"; errors=$((errors + 1)); }
# Whether dpkg knows the package in any state but "not installed".
known() {
  local state
  state=$(dpkg-query -W -f='${db:Status-Status}' "$1" 2>/dev/null || true)
  [ -n "$state" ] && [ "$state" != not-installed ]
}

bash scripts/package.sh "$out"
debs=()
for p in "${packages[@]}"; do
  deb=$(ls "$out/${p}_"*.deb 2>/dev/null | head -n1)
  [ -n "$deb" ] || { echo "packaging: FAILED: no package $p"; exit 1; }
  debs+=("$deb")
done

# lintian: no error and no warning (overrides carry their reason).
if ! lintian --fail-on error,warning "${debs[@]}" >"$out/lintian.log" 2>&1 ||
   grep -qE '^[EW]: ' "$out/lintian.log"; then
  cat "$out/lintian.log"
  fail "lintian reported errors or warnings"
else
  echo "packaging: lintian: no errors or warnings ($(grep -cE '^[A-Z]: ' "$out/lintian.log") other tags)"
fi

# What each package holds, files and links, nothing more.
declare -A expected=(
  [order]="./usr/bin/order
./usr/share/applications/com.example.order.desktop
./usr/share/doc/order/changelog.gz
./usr/share/doc/order/copyright
./usr/share/icons/hicolor/scalable/apps/com.example.order.svg
./usr/share/man/man1/order.1.gz
./usr/share/metainfo/com.example.order.metainfo.xml"
  [libzonmere1]="./usr/lib/$arch/libZonmere.so.1 -> libZonmere.so.1.0.0
./usr/lib/$arch/libZonmere.so.1.0.0
./usr/share/doc/libzonmere1/changelog.gz
./usr/share/doc/libzonmere1/copyright"
  [libzonmere-dev]="./usr/include/Zonmere.h
./usr/lib/$arch/cmake/Zonmere/ZonmereConfig.cmake
./usr/lib/$arch/cmake/Zonmere/ZonmereConfigVersion.cmake
./usr/lib/$arch/cmake/Zonmere/ZonmereTargets-none.cmake
./usr/lib/$arch/cmake/Zonmere/ZonmereTargets.cmake
./usr/lib/$arch/libZonmere.so -> libZonmere.so.1
./usr/lib/$arch/pkgconfig/zonmere.pc
./usr/share/doc/libzonmere-dev/changelog.gz
./usr/share/doc/libzonmere-dev/copyright
./usr/share/man/man3/NuGetLat.3.gz"
  [zonmere-tools]="./usr/bin/zonmere-lookup
./usr/share/doc/zonmere-tools/changelog.gz
./usr/share/doc/zonmere-tools/copyright
./usr/share/man/man1/zonmere-lookup.1.gz"
)
unpacked=$(mktemp -d)
trap 'rm -rf "$unpacked"' EXIT
for i in "${!packages[@]}"; do
  p=${packages[$i]} deb=${debs[$i]}
  # dpkg-deb -c: mode owner size date time name [-> target]
  dpkg-deb -c "$deb" | awk '$1 !~ /^d/ { $1=$2=$3=$4=$5=""; sub(/^ +/, ""); print }' | sort \
    >"$unpacked/$p.list"
  if ! diff -u <(sort <<<"${expected[$p]}") "$unpacked/$p.list"; then
    fail "$p holds other files than expected (- expected, + in the package)"
  fi
  dpkg-deb -x "$deb" "$unpacked/$p"
done
# Nothing from the build tree: no path of the folder the packages were
# built in, in any file.
if grep -rlaE '/order-package\.[A-Za-z0-9]+/|obj-[a-z0-9_]+-linux-gnu' "$unpacked"; then
  fail "the files above name the build tree"
fi
[ "$(nm -D --defined-only "$unpacked/libzonmere1/usr/lib/$arch/libZonmere.so.1.0.0" |
     awk '$2 ~ /^[TWi]$/ { print $3 }')" = NuGetLat ] || fail "libZonmere.so.1 exports more than NuGetLat"
readelf -d "$unpacked/libzonmere1/usr/lib/$arch/libZonmere.so.1.0.0" |
  grep -q 'Library soname: \[libZonmere.so.1\]' || fail "SONAME is not libZonmere.so.1"
# Dependencies from the shared-library tools, and the symbols file for
# packages built against libzonmere1.
grep -q 'libqt6widgets6' <<<"$(dpkg-deb -f "${debs[0]}" Depends)" || fail "order does not depend on Qt"
grep -q 'libstdc++6' <<<"$(dpkg-deb -f "${debs[1]}" Depends)" || fail "libzonmere1 has no library dependencies"
grep -qx ' NuGetLat@Base 1.0' <<<"$(dpkg-deb -I "${debs[1]}" symbols)" || fail "libzonmere1 has no symbols file"

desktop-file-validate "$unpacked/order/usr/share/applications/com.example.order.desktop" ||
  fail "desktop-file-validate"
# The validator fails on errors and warnings; its closing sentence differs
# between versions, its status does not.
if ! appstreamcli validate --no-net --explain \
       "$unpacked/order/usr/share/metainfo/com.example.order.metainfo.xml" >"$out/appstream.log" 2>&1; then
  cat "$out/appstream.log"
  fail "appstreamcli validate"
fi
# The screenshot the metainfo names is the one in docs/.
shot=$(sed -n 's|.*<image[^>]*>https://[^<]*/docs/\([^<]*\)</image>.*|\1|p' \
         "$unpacked/order/usr/share/metainfo/com.example.order.metainfo.xml")
[ -n "$shot" ] && [ -f "docs/$shot" ] || fail "the metainfo's screenshot is not a file in docs/"

installCheck() {
  if [ "$(id -u)" -ne 0 ]; then
    echo "packaging: SKIPPED install and purge: needs root (run scripts/test.sh as root to include it)"
    return 0
  fi
  local p
  for p in "${packages[@]}"; do
    if known "$p"; then
      echo "packaging: SKIPPED install and purge: $p is already installed on this machine"
      return 0
    fi
  done
  [ -n "${DISPLAY:-}" ] || { fail "no X display for the installed order"; return 0; }
  local purge="apt-get purge -y -q ${packages[*]} >/dev/null 2>&1 || true"
  trap "$purge; rm -rf '$unpacked'" EXIT
  DEBIAN_FRONTEND=noninteractive apt-get install -y -q --no-install-recommends "${debs[@]}" \
    >"$out/install.log" 2>&1 || { cat "$out/install.log"; fail "apt-get install"; return 0; }

  # The installed order opens its window, and closes on a close request.
  (
    order=/usr/bin/order
    source order/tests/xsession.sh
    cd "$unpacked"
    startOrder
    "$root/build/order/x11_close_request" "$wid" || fail "no close request sent"
    for i in $(seq 1 100); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
    kill -0 "$pid" 2>/dev/null && fail "order did not end within 10 s of the close request"
    wait "$pid" || fail "order ended with status $?"
  ) || fail "the installed order"

  local got status
  got=$(/usr/bin/zonmere-lookup 00401 99950 ABCDE 2>"$out/lookup.err") && status=0 || status=$?
  [ "$got" = $'00401\t41.138069\n99950\t56.003664' ] &&
    [ "$(cat "$out/lookup.err")" = "ABCDE: 'CDE' is not a valid integer value" ] &&
    [ "$status" = 1 ] || fail "installed zonmere-lookup: status $status, said: $got / $(cat "$out/lookup.err")"
  man -w zonmere-lookup order NuGetLat >/dev/null || fail "man pages not found by man"
  # A program built against the installed development package, found the
  # usual way (no search paths given).
  # shellcheck disable=SC2046
  c++ -std=c++20 -o "$unpacked/consumer" examples/consumer/main.cpp $(pkg-config --cflags --libs zonmere) &&
    "$unpacked/consumer" >/dev/null || fail "consumer built with pkg-config against the installed package"

  apt-get purge -y -q "${packages[@]}" >"$out/purge.log" 2>&1 || fail "apt-get purge"
  trap 'rm -rf "$unpacked"' EXIT
  for p in "${packages[@]}"; do
    known "$p" &&
      fail "$p is still known to dpkg after purge"
    while read -r f; do
      f=${f%% -> *}
      [ -e "/${f#./}" ] || [ -L "/${f#./}" ] && fail "/${f#./} is left after purge"
    done <"$unpacked/$p.list"
  done
  for d in /usr/lib/$arch/cmake/Zonmere /usr/share/doc/order /usr/share/doc/libzonmere1 \
           /usr/share/doc/libzonmere-dev /usr/share/doc/zonmere-tools; do
    [ -e "$d" ] && fail "$d is left after purge"
  done
  echo "packaging: installed, ran order and zonmere-lookup, purged: nothing left"
}
installCheck

# The Windows downloads (scripts/package-windows.sh), each built twice in two
# folders: the same bytes both times, the files listed here and nothing
# else, and a DLL that exports NuGetLat alone.
windowsZips() {
  if ! windowsWanted; then
    echo "packaging: the Windows zips are not asked for here (ZONMERE_WINDOWS=0, or not an amd64 machine)"
    return 0
  fi
  local target triplet gcc started zip first second listed exports
  for target in "win64 x86_64-w64-mingw32 seh" "win32 i686-w64-mingw32 dw2"; do
    read -r target triplet gcc <<<"$target"
    started=$(date +%s)
    zip=zonmere-$(sed -n 's/^project(.* VERSION \([0-9.]*\).*/\1/p' CMakeLists.txt)-$target
    if ! bash scripts/package-windows.sh "$target" "$out/$target-first" "$out/zip-first" >/dev/null ||
      ! bash scripts/package-windows.sh "$target" "$out/$target-second" "$out/zip-second" >/dev/null; then
      fail "$zip.zip could not be built"
      continue
    fi
    first=$(sha256sum <"$out/zip-first/$zip.zip") second=$(sha256sum <"$out/zip-second/$zip.zip")
    [ "$first" = "$second" ] || fail "$zip.zip differs between two builds"
    listed=$(zipinfo -1 "$out/zip-first/$zip.zip")
    diff -u <(printf '%s\n' README.txt Zonmere.dll Zonmere.h data/SOURCES.md data/overrides.tsv \
        data/us-zips.tsv data/zipcodes.tsv example-loader.cpp libZonmere.dll.a \
        "libgcc_s_$gcc-1.dll" libstdc++-6.dll libwinpthread-1.dll licenses/GPL-3.txt \
        licenses/copyright.txt licenses/gcc-runtime-copyright.txt licenses/mingw-w64-copyright.txt \
        licenses/us-zips-LICENSE licenses/zipcodes-LICENSE zonmere-lookup.exe |
        sed "s|^|$zip/|" | LC_ALL=C sort) <(echo "$listed") ||
      fail "$zip.zip holds other files than expected (- expected, + in the zip)"
    rm -rf "$unpacked/$zip" && unzip -q "$out/zip-first/$zip.zip" -d "$unpacked"
    exports=$("$triplet-objdump" -p "$unpacked/$zip/Zonmere.dll")
    grep -qE '^\s+\[ +0\] NuGetLat$' <<<"$exports" &&
      [ "$(grep -cE '^\s+\[ +[0-9]+\] [A-Za-z_]' <<<"$exports")" = 1 ] ||
      fail "Zonmere.dll in $zip.zip exports more or other than NuGetLat"
    echo "packaging: $zip.zip: $(wc -l <<<"$listed") files, sha256 ${first%% *}, the same from" \
      "two builds ($(($(date +%s) - started)) s)"
  done
}
windowsZips

if [ $errors -eq 0 ]; then
  echo "packaging: OK"
else
  echo "packaging: $errors check(s) FAILED"
  exit 1
fi
