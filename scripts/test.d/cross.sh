#!/usr/bin/env bash
# The six-byte real, libZonmere.so, zonmere-lookup and their tests on other
# architectures: cross-built with Debian's compilers (cmake/toolchains/),
# GoogleTest built from Debian's source, the table generator and every test
# run on the target under qemu-user, among them one that compares every
# code's answer with the host's, bit for bit as a double.
# Then, where the Windows steps run (windowsWanted in scripts/lib/packages.sh),
# Zonmere.dll and zonmere-lookup.exe for 64- and 32-bit Windows (win64,
# win32) with Debian's MinGW-w64, their tests run under Wine, the same
# comparison with the host's answers, and a caller built apart from the
# library (examples/loader) whose output must be the host's copy's.
# Installs what it needs first (scripts/lib/packages.sh).
#   CROSS_ARCHES="arm64 win64" bash scripts/test.d/cross.sh   # some of them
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
# Name, MinGW-w64 triplet and the Wine loader of that width (with wine64 and
# wine32 both installed, /usr/bin/wine cannot start a new 64-bit prefix, so
# each loader is started directly).
windowsTargets=(
    "win64 x86_64-w64-mingw32 /usr/lib/wine/wine64"
    "win32 i686-w64-mingw32 /usr/lib/wine/wine"
)
gtestSource=/usr/src/googletest

source scripts/lib/packages.sh
source scripts/lib/summary.sh
wanted=${CROSS_ARCHES:-arm64 armhf i386 s390x ppc64el}
windowsWanted && wanted=${CROSS_ARCHES:-$wanted win64 win32}

if [ "${1:-}" = --install-only ]; then wanted=all; fi
packages=(cmake ninja-build g++ qemu-user googletest)
for target in "${targets[@]}"; do
    read -r arch triplet <<<"$target"
    [[ $wanted == all || " $wanted " == *" $arch "* ]] && packages+=("g++-$triplet")
done
if windowsWanted; then packages+=("${windowsPackages[@]}"); fi
installPackages cross "${packages[@]}"
[ "${1:-}" != --install-only ] || exit 0

configure() { # build dir, then extra CMake arguments
    local dir=$1
    shift
    cmake -S . -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=Release -DCMAKE_CXX_FLAGS_RELEASE="-O2 -DNDEBUG" \
        -DWARNINGS_AS_ERRORS=ON -DBUILD_GUI=OFF -DBUILD_BENCHMARKS=OFF \
        -DGTEST_SOURCE_DIR="$gtestSource" "$@"
}

# The wineserver kept up for one target goes when the target is done, or
# when the script ends before that.
winePrefix=
stopWine() {
    [ -n "$winePrefix" ] && WINEPREFIX=$winePrefix /usr/lib/wine/wineserver -k >/dev/null 2>&1
    winePrefix=
}
trap stopWine EXIT

# Builds and tests Zonmere.dll for one Windows target under Wine: CTest (the
# unit tests, the library loaded as callers do, the six-byte real, the export
# table, every answer against the host's), then the loader example built
# apart against the installed header and run beside the installed DLL.
# Wine gets a prefix of its own in the build folder, made once, and one
# wineserver that stays up for the whole target and is stopped after it.
testWindows() { # name, triplet, Wine loader
    local arch=$1 triplet=$2 loader=$3 start=$SECONDS
    local dir=$out/$arch log=$out/$arch.log prefix=$out/$arch/wineprefix
    local runWine=(sh "$PWD/cmake/toolchains/wine-run.sh")
    local dllDirs
    dllDirs="$(dirname "$("$triplet-g++-posix" -print-file-name=libstdc++-6.dll)"):/usr/$triplet/lib"
    local wineArch=win64
    [ "$arch" = win32 ] && wineArch=win32
    runWine+=("$loader" "$wineArch" "$PWD/$prefix" "$dllDirs")
    mkdir -p "$dir"
    : >"$log"
    # A prefix left by an interrupted run may be half made.
    [ -f "$prefix/system.reg" ] || rm -rf "$prefix"
    "${runWine[@]}" wineboot --init >>"$log" 2>&1 || true
    winePrefix=$PWD/$prefix
    WINEPREFIX=$winePrefix /usr/lib/wine/wineserver -p >>"$log" 2>&1 || true
    local booted=$((SECONDS - start)) status=0
    if ! { configure "$dir" -DCMAKE_TOOLCHAIN_FILE="cmake/toolchains/$triplet.cmake" \
        -DZONMERE_WINEPREFIX="$PWD/$prefix" -DZONMERE_REFERENCE_ANSWERS="$PWD/$out/host.answers" &&
        cmake --build "$dir" -j"$jobs"; } >>"$log" 2>&1; then
        tail -n 40 "$log"
        echo "cross: FAILED: $arch: the build (log in $log)"
        status=1
    fi
    local built=$((SECONDS - start))
    if [ "$status" = 0 ]; then
        ctest --test-dir "$dir" -j"$jobs" --timeout 300 --output-on-failure >>"$log" 2>&1 || true
        local compared
        compared=$(grep -cE 'zonmere_answers_match_reference \.+ +Passed' "$log" || true)
        countFailed=unknown
        if ! readCounts --ctest "$log" || [ "$countFailed" != 0 ] || [ "$compared" != 1 ]; then
            tail -n 60 "$log"
            echo "cross: FAILED: $arch: $countFailed tests failed, every answer compared: $compared (log in $log)"
            status=1
        fi
    fi
    # The caller knows the library only by the installed header and the DLL.
    local installed=$out/$arch-installed
    if [ "$status" = 0 ] && ! { rm -rf "$installed" &&
        cmake --install "$dir" --prefix "$installed" &&
        "$triplet-g++-posix" -std=c++20 -O2 -Wall -Wextra -Werror -I "$installed/include" \
            examples/loader/main.cpp -o "$installed/bin/loader.exe" &&
        (cd "$installed/bin" && "${runWine[@]}" loader.exe) \
            >"$installed/loader.out" &&
        diff "$loaderOut" "$installed/loader.out"; } >>"$log" 2>&1; then
        tail -n 20 "$log"
        echo "cross: FAILED: $arch: the loader example's output is not $host's (log in $log)"
        status=1
    fi
    # The installed tool, beside the installed DLL: every answer and report
    # byte for byte as on the host, and the same exit status.
    local lookupStatus=0
    if [ "$status" = 0 ]; then
        (cd "$installed/bin" && "${runWine[@]}" zonmere-lookup.exe) <"$out/codes-crlf.txt" \
            >"$installed/lookup" 2>"$installed/lookup-errors" || lookupStatus=$?
        if [ "$lookupStatus" != 1 ] || ! cmp -s "$out/host.lookup" "$installed/lookup" ||
            ! cmp -s "$out/host.lookup-errors" "$installed/lookup-errors"; then
            diff "$out/host.lookup" "$installed/lookup" | head -n 10
            diff "$out/host.lookup-errors" "$installed/lookup-errors" | head -n 10
            echo "cross: FAILED: $arch: zonmere-lookup.exe (status $lookupStatus) does not answer" \
                "as on $host"
            status=1
        fi
    fi
    stopWine
    [ "$status" = 0 ] || return 1
    echo "cross: $arch: Wine prefix in ${booted} s, built in $((built - booted)) s, $countPassed tests" \
        "passed, every answer as on $host, bad codes caught as std::exception with" \
        "$host's messages, zonmere-lookup.exe's $(wc -l <"$out/host.lookup") answers and" \
        "$(wc -l <"$out/host.lookup-errors") reports as on $host; $((SECONDS - start)) s in all"
}

# The host's answers, which every architecture must give too.
hostStart=$SECONDS
mkdir -p "$out"
log=$out/host.log
if ! { configure "$out/host" &&
    cmake --build "$out/host" -j"$jobs" --target zonmere_answer_dump zonmere-lookup &&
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
# What a Windows build must print too: the caller of examples/loader against
# the host's library, and zonmere-lookup given every code and a few bad ones
# (the Windows one with CR LF line ends).
loaderOut=$out/host.loader
if [[ " $wanted " == *" win"* ]]; then
    { seq -w 0 99999 && printf '%s\n' 0a401 ab 12x45 ABCDE; } >"$out/codes.txt"
    sed 's/$/\r/' "$out/codes.txt" >"$out/codes-crlf.txt"
    lookupStatus=0
    "$out/host/tools/zonmere-lookup" <"$out/codes.txt" >"$out/host.lookup" \
        2>"$out/host.lookup-errors" || lookupStatus=$?
    if ! { g++ -std=c++20 -O2 -Wall -Wextra -Werror \
        -I zonmere/include examples/loader/main.cpp -ldl -o "$out/host-loader" &&
        "$out/host-loader" "$out/host/zonmere/libZonmere.so.1" >"$loaderOut"; } >"$out/host-loader.log" 2>&1 ||
        [ "$lookupStatus" != 1 ]; then
        cat "$out/host-loader.log" "$out/host.lookup-errors"
        echo "cross: FAILED: the loader example or zonmere-lookup on $host"
        failures=$((failures + 1))
    fi
fi

windowsStart=$SECONDS
for target in "${windowsTargets[@]}"; do
    read -r arch triplet loader <<<"$target"
    [[ " $wanted " == *" $arch "* ]] || continue
    testWindows "$arch" "$triplet" "$loader" || failures=$((failures + 1))
done
if [[ " $wanted " == *" win"* ]]; then
    echo "cross: Windows steps: $((SECONDS - windowsStart)) s"
else
    echo "cross: the Windows targets are not asked for here (ZONMERE_WINDOWS=0, or not an amd64 machine)"
fi
[ "$failures" -eq 0 ]
