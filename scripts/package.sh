#!/usr/bin/env bash
# Builds the Debian packages order, libzonmere1, libzonmere-dev and
# zonmere-tools from this tree with dpkg-buildpackage and leaves the .deb
# files in OUT-DIR (default build-deb/). Installs what packaging needs first
# (scripts/lib/packages.sh). The packages' own test run is skipped
# (nocheck): scripts/test.sh runs the same tests.
# Usage: bash scripts/package.sh [OUT-DIR]
#        bash scripts/package.sh --deps-only   (installs what packaging needs, no build)
set -euo pipefail
cd "$(dirname "$0")/.."
started=$(date +%s)
depsOnly=
if [ "${1:-}" = --deps-only ]; then depsOnly=1; shift; fi
out=$(realpath -m "${1:-build-deb}")
jobs=${JOBS:-2}
source scripts/lib/packages.sh
source scripts/lib/tree.sh

installPackages package dpkg-dev debhelper fakeroot lintian desktop-file-utils appstream git
if ! dpkg-checkbuilddeps -Pnocheck 2>/dev/null; then
  aptAsRoot package "the build dependencies" build-dep --no-install-recommends -P nocheck "$PWD"
fi
[ -z "$depsOnly" ] || exit 0

# dpkg-buildpackage writes next to the source folder: build in a copy of the
# tree under a temporary folder.
stage=$(mktemp -d "${TMPDIR:-/tmp}/order-package.XXXXXX")
trap 'rm -rf "$stage"' EXIT
src=$stage/order-1.0
copyTree "$src"

mkdir -p "$out"
log=$out/build.log
echo "package: building in $src (log: $log)"
if ! (cd "$src" && DEB_BUILD_OPTIONS="nocheck noddebs parallel=$jobs" \
        dpkg-buildpackage -b -us -uc --build-profiles=nocheck) >"$log" 2>&1; then
  tail -n 40 "$log"
  echo "package: dpkg-buildpackage failed (log: $log)" >&2
  exit 1
fi
rm -f "$out"/*.deb
mv "$stage"/*.deb "$out"/
for deb in "$out"/*.deb; do
  printf 'package: %-40s %6s KiB installed\n' "$(basename "$deb")" "$(dpkg-deb -f "$deb" Installed-Size)"
done
echo "package: done in $(($(date +%s) - started)) s"
