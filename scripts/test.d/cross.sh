#!/usr/bin/env bash
# The six-byte real, libZonmere.so, zonmere-lookup and their tests on other
# architectures: cross-built with Debian's compilers (cmake/toolchains/),
# GoogleTest built from Debian's source, the table generator and every test
# run on the target under qemu-user, among them one that compares every
# code's answer with the host's, bit for bit as a double.
# Installs what it needs first (scripts/lib/packages.sh).
#   CROSS_ARCHES="arm64 s390x" bash scripts/test.d/cross.sh   # some of them
#   bash scripts/test.d/cross.sh --install-only   # the packages of all of them
set -euo pipefail
cd "$(dirname "$0")/../.."
jobs=${JOBS:-2}
out=build-cross

# Debian architecture and GNU triplet; the toolchain file is named after the
# triplet and names the qemu-user emulator.
targets=(
    "arm64 aarch64-linux-gnu"
    "armhf arm-linux-gnueabihf"
    "i386 i686-linux-gnu"
    "s390x s390x-linux-gnu"
    "ppc64el powerpc64le-linux-gnu"
)
wanted=${CROSS_ARCHES:-arm64 armhf i386 s390x ppc64el}
gtestSource=/usr/src/googletest

source scripts/lib/packages.sh
source scripts/lib/summary.sh

if [ "${1:-}" = --install-only ]; then wanted=all; fi
packages=(cmake ninja-build g++ qemu-user googletest)
for target in "${targets[@]}"; do
    read -r arch triplet <<<"$target"
    [[ $wanted == all || " $wanted " == *" $arch "* ]] && packages+=("g++-$triplet")
done
installPackages cross "${packages[@]}"
[ "${1:-}" != --install-only ] || exit 0

configure() { # build dir, then extra CMake arguments
    local dir=$1
    shift
    cmake -S . -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=Release -DCMAKE_CXX_FLAGS_RELEASE="-O2 -DNDEBUG" \
        -DWARNINGS_AS_ERRORS=ON -DBUILD_GUI=OFF -DBUILD_BENCHMARKS=OFF \
        -DGTEST_SOURCE_DIR="$gtestSource" "$@"
}

# The host's answers, which every architecture must give too.
hostStart=$SECONDS
mkdir -p "$out"
log=$out/host.log
if ! { configure "$out/host" && cmake --build "$out/host" -j"$jobs" --target zonmere_answer_dump &&
    "$out/host/zonmere/tests/zonmere_answer_dump" >"$out/host.answers"; } >"$log" 2>&1; then
    tail -n 40 "$log"
    echo "cross: FAILED: the host's answers (log in $log)"
    exit 1
fi
host=$(dpkg --print-architecture)
echo "cross: $host (host): $(wc -l <"$out/host.answers") answers in $((SECONDS - hostStart)) s"

failures=0
for target in "${targets[@]}"; do
    read -r arch triplet <<<"$target"
    [[ " $wanted " == *" $arch "* ]] || continue
    start=$SECONDS
    dir=$out/$arch
    log=$out/$arch.log
    if ! { configure "$dir" -DCMAKE_TOOLCHAIN_FILE="cmake/toolchains/$triplet.cmake" \
        -DZONMERE_REFERENCE_ANSWERS="$PWD/$out/host.answers" &&
        cmake --build "$dir" -j"$jobs"; } >"$log" 2>&1; then
        tail -n 40 "$log"
        echo "cross: FAILED: $arch: the build (log in $log)"
        failures=$((failures + 1))
        continue
    fi
    built=$((SECONDS - start))
    # A test that hangs under the emulator fails after five minutes.
    ctest --test-dir "$dir" -j"$jobs" --timeout 300 --output-on-failure >>"$log" 2>&1 || true
    compared=$(grep -cE 'zonmere_answers_match_reference \.+ +Passed' "$log" || true)
    countFailed=unknown
    if ! readCounts --ctest "$log" || [ "$countFailed" != 0 ] || [ "$compared" != 1 ]; then
        tail -n 60 "$log"
        echo "cross: FAILED: $arch: $countFailed tests failed, every answer compared: $compared (log in $log)"
        failures=$((failures + 1))
        continue
    fi
    echo "cross: $arch: built in $built s, $countPassed tests passed, every answer as on" \
        "$host; $((SECONDS - start)) s in all"
done
[ "$failures" -eq 0 ]
