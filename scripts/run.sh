#!/usr/bin/env bash
# Installs what is needed, builds everything and opens the order window on
# the user's display.
set -euo pipefail
cd "$(dirname "$0")/.."

# Whether there is a display is known at once: say so before minutes of
# installing and building.
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
    echo "order: no display to open the window on (neither DISPLAY nor WAYLAND_DISPLAY is set)." >&2
    echo "Run this from a desktop session, or in a virtual X server (setup-deps installs xvfb-run):" >&2
    echo "  bash scripts/setup-deps.sh && xvfb-run -a bash scripts/run.sh" >&2
    exit 1
fi
# An X display that does not answer; xdpyinfo comes with the packages, so on
# a fresh machine this is asked again after installing, still before building.
checkX() {
    if [ -n "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ] && command -v xdpyinfo >/dev/null &&
        ! xdpyinfo >/dev/null 2>&1; then
        echo "order: cannot reach the X display \"$DISPLAY\" (is the X server running, and may this user use it?)." >&2
        exit 1
    fi
}
checkX
bash scripts/setup-deps.sh --no-suites
checkX
cmake -S . -B build -G Ninja
cmake --build build -j"${JOBS:-2}"
if [ ! -x build/order/order ]; then
    echo "Built without the order window (BUILD_GUI=OFF): nothing to open." >&2
    exit 1
fi
exec build/order/order
