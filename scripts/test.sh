#!/usr/bin/env bash
# Installs what is needed, builds everything twice (plain with warnings as
# errors, and all but the benchmarks under ASan+UBSan), starts the services
# the tests use (a private X server, a private print scheduler), runs every
# test and stops the services again.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
jobs=${JOBS:-2}

bash scripts/setup-deps.sh

cmake -S . -B build -G Ninja -DWARNINGS_AS_ERRORS=ON
cmake --build build -j"$jobs"

cmake -S . -B build-asan -G Ninja -DWARNINGS_AS_ERRORS=ON -DSANITIZE=ON \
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
passed=0
failed=0
source scripts/lib/summary.sh
# Runs one CTest suite and adds its counts to the totals.
runCtest() {
    local log
    log=$(mktemp)
    ctest "$@" --output-on-failure -j"$jobs" 2>&1 | tee "$log" || true
    if readCounts --ctest "$log"; then
        passed=$((passed + countPassed))
        failed=$((failed + countFailed))
        [ "$countFailed" -eq 0 ] || status=1
    else
        echo "test: no summary from ctest $*" >&2
        status=1
    fi
    rm -f "$log"
}

echo "== sanitizer build (ASan+UBSan) =="
# Stack use after return is checked by default from GCC 14 on, where every
# exception thrown leaves fake frames behind that make the throwing tests
# about a hundred times slower; off, the same checks run on Debian 12 and 13.
ASAN_OPTIONS=detect_leaks=1:detect_stack_use_after_return=0 UBSAN_OPTIONS=print_stacktrace=1 \
    LSAN_OPTIONS="suppressions=$root/scripts/lsan.supp:print_suppressions=0" \
    runCtest --test-dir build-asan
echo "== main build =="
runCtest --test-dir build
# Suites that need more than CTest (each prints its own summary).
for extra in scripts/test.d/*.sh; do
    [ -e "$extra" ] || continue
    echo "== $extra =="
    if bash "$extra"; then
        passed=$((passed + 1))
    else
        failed=$((failed + 1))
        status=1
    fi
done
stopServices
trap - EXIT
summaryLine "$passed" "$failed"
exit $status
