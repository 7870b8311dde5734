#!/usr/bin/env bash
# Installs what is needed, builds everything twice (plain with warnings as
# errors, and the library code under ASan+UBSan), starts the services the
# tests use (a private X server, a private print scheduler), runs every test
# and stops the services again.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
jobs=${JOBS:-2}

bash scripts/setup-deps.sh

cmake -S . -B build -G Ninja -DWARNINGS_AS_ERRORS=ON
cmake --build build -j"$jobs"

cmake -S . -B build-asan -G Ninja -DWARNINGS_AS_ERRORS=ON -DSANITIZE=ON -DBUILD_GUI=OFF \
      -DCMAKE_BUILD_TYPE=Debug
cmake --build build-asan -j"$jobs"

source scripts/lib/xvfb.sh
stopServices() {
    xvfb_stop
    if declare -F cups_stop >/dev/null; then cups_stop; fi
}
trap stopServices EXIT
xvfb_start
if [ -f scripts/lib/cups.sh ]; then
    source scripts/lib/cups.sh
    cups_start
fi

status=0
echo "== sanitizer build (ASan+UBSan) =="
ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 \
    ctest --test-dir build-asan --output-on-failure -j"$jobs" || status=1
echo "== main build =="
ctest --test-dir build --output-on-failure -j"$jobs" || status=1
# Suites that need more than CTest (each script prints its own summary).
for extra in scripts/test.d/*.sh; do
    [ -e "$extra" ] || continue
    echo "== $extra =="
    bash "$extra" || status=1
done
exit $status
