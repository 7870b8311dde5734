#!/usr/bin/env bash
# The Debian packages build bit for bit the same: built twice with
# scripts/package.sh, each time from a clean clone of the current commit in a
# folder of its own (of another length, with its own temporary folder), the
# four .deb files must have the same checksums. Two package builds take about
# four minutes on two cores, so .ci/run runs this rather than the test command.
# Ends with "N passed, N failed" (one check).
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/lib/summary.sh
packages=(order libzonmere1 libzonmere-dev zonmere-tools)
commit=$(git rev-parse HEAD)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

builds=(one another/build)
for b in "${builds[@]}"; do
  dir=$work/$b
  mkdir -p "$dir/tmp"
  git clone -q . "$dir/order"
  git -C "$dir/order" checkout -q --detach "$commit"
  echo "reproducible: building $commit in $dir/order"
  if ! TMPDIR=$dir/tmp bash "$dir/order/scripts/package.sh" "$dir/debs" >"$dir/package.log" 2>&1; then
    cat "$dir/package.log"
    echo "reproducible: FAILED: the build in $dir/order"
    summaryLine 0 1
    exit 1
  fi
done

checksum() { # build package: empty when the package is missing
  local deb
  for deb in "$work/$1/debs/$2_"*.deb; do
    [ ! -e "$deb" ] || sha256sum "$deb" | cut -d' ' -f1
  done
}
differ=0
for p in "${packages[@]}"; do
  first=$(checksum "${builds[0]}" "$p") second=$(checksum "${builds[1]}" "$p")
  if [ -n "$first" ] && [ "$first" = "$second" ]; then
    echo "reproducible: $first  $p"
  else
    echo "reproducible: FAILED: $p: ${first:-missing} and ${second:-missing}"
    differ=1
  fi
done
if [ "$differ" -eq 0 ]; then summaryLine 1 0; else summaryLine 0 1; exit 1; fi
