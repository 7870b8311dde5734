#!/usr/bin/env bash
# The six-byte real, libZonmere.so, zonmere-lookup and their tests on other
# architectures: cross-built with Debian's compilers (cmake/toolchains/),
# GoogleTest built from Debian's source, the table generator and every test
# run on the target under qemu-user, among them one that compares every
# code's answer with the host's, bit for bit as a double.
# Installs what it needs (as root, or through sudo); an architecture whose
# toolchain cannot be installed is SKIPPED, one line each.
#   CROSS_ARCHES="arm64 s390x" bash scripts/test.d/cross.sh   # some of them
#   bash scripts/test.d/cross.sh --install-only   # only the packages, as root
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

# Runs a command as root: directly when root, otherwise through sudo (without
# a prompt when nobody is there to answer it). Fails rather than exits.
asRoot() {
    if [ "$(id -u)" -eq 0 ]; then
        "$@"
    elif command -v sudo >/dev/null; then
        if [ -t 0 ]; then sudo "$@"; else sudo -n "$@"; fi
    else
        return 1
    fi
}

updated=0
# Installs the packages that are missing; says whether all are there after.
ensure() {
    local missing
    mapfile -t missing < <(missingPackages "$@")
    [ "${#missing[@]}" -eq 0 ] && return 0
    echo "cross: installing ${missing[*]}"
    if [ "$updated" = 0 ]; then
        asRoot apt-get update -q >/dev/null 2>&1 || true
        updated=1
    fi
    asRoot env DEBIAN_FRONTEND=noninteractive \
        apt-get install -y -q --no-install-recommends "${missing[@]}" >/dev/null 2>&1 || true
    [ -z "$(missingPackages "${missing[@]}")" ]
}

configure() { # build dir, then extra CMake arguments
    local dir=$1
    shift
    cmake -S . -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=Release -DCMAKE_CXX_FLAGS_RELEASE="-O2 -DNDEBUG" \
        -DWARNINGS_AS_ERRORS=ON -DBUILD_GUI=OFF -DBUILD_BENCHMARKS=OFF \
        -DGTEST_SOURCE_DIR="$gtestSource" "$@"
}

skipAll() {
    for target in "${targets[@]}"; do
        read -r arch triplet <<<"$target"
        [[ " $wanted " == *" $arch "* ]] && echo "cross: SKIPPED: $arch ($triplet): $1"
    done
    exit 0
}

if [ "${1:-}" = --install-only ]; then
    packages=(cmake ninja-build g++ qemu-user googletest)
    for target in "${targets[@]}"; do
        read -r arch triplet <<<"$target"
        [[ " $wanted " == *" $arch "* ]] && packages+=("g++-$triplet")
    done
    ensure "${packages[@]}" || echo "cross: some of ${packages[*]} cannot be installed"
    exit 0
fi

if ! ensure cmake ninja-build g++ qemu-user googletest || [ ! -f "$gtestSource/CMakeLists.txt" ]; then
    skipAll "qemu-user and googletest cannot be installed"
fi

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
    if ! ensure "g++-$triplet"; then
        echo "cross: SKIPPED: $arch: g++-$triplet cannot be installed"
        continue
    fi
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
    summary=$(grep -E '^[0-9]+% tests passed' "$log" | tail -n 1)
    compared=$(grep -cE 'zonmere_answers_match_reference \.+ +Passed' "$log" || true)
    if [[ ! "$summary" =~ ^100%\ tests\ passed,\ 0\ tests\ failed\ out\ of\ ([0-9]+) ]] ||
        [ "$compared" != 1 ]; then
        tail -n 60 "$log"
        echo "cross: FAILED: $arch: ${summary:-no test summary} (log in $log)"
        failures=$((failures + 1))
        continue
    fi
    echo "cross: $arch: built in $built s, ${BASH_REMATCH[1]} tests passed, every answer as on" \
        "$host; $((SECONDS - start)) s in all"
done
[ "$failures" -eq 0 ]
