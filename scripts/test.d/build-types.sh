#!/usr/bin/env bash
# Every build type CMake offers compiles with warnings as errors. The main
# builds of scripts/test.sh cover RelWithDebInfo and Debug (with the
# sanitizers); this builds the optimising ones whose warnings differ, Release
# (-O3) and MinSizeRel (-Os), everything but the benchmarks, without running
# anything. BUILD_TYPES="..." picks others.
set -euo pipefail
cd "$(dirname "$0")/../.."
jobs=${JOBS:-2}
failures=0
for type in ${BUILD_TYPES:-Release MinSizeRel}; do
    dir=build-$(tr '[:upper:]' '[:lower:]' <<<"$type")
    mkdir -p "$dir"
    log=$dir/build-types.log
    start=$SECONDS
    if cmake -S . -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE="$type" -DWARNINGS_AS_ERRORS=ON \
            -DBUILD_BENCHMARKS=OFF >"$log" 2>&1 &&
        cmake --build "$dir" -j"$jobs" >>"$log" 2>&1; then
        echo "build-types: $type built with warnings as errors in $((SECONDS - start)) s"
    else
        tail -n 40 "$log"
        echo "build-types: FAILED: $type (log in $log)"
        failures=$((failures + 1))
    fi
done
[ "$failures" -eq 0 ]
