#!/usr/bin/env bash
# Installs what is needed, builds everything and opens the order window on
# the user's display.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup-deps.sh
cmake -S . -B build -G Ninja
cmake --build build -j"${JOBS:-2}"
if [ ! -x build/order/order ]; then
    echo "Built without the order window (BUILD_GUI=OFF): nothing to open." >&2
    exit 1
fi
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
    echo "order: no display to open the window on (neither DISPLAY nor WAYLAND_DISPLAY is set)." >&2
    echo "Run this from a desktop session, or under a virtual one: xvfb-run build/order/order" >&2
    exit 1
fi
if [ -n "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ] && ! xdpyinfo >/dev/null 2>&1; then
    echo "order: cannot reach the X display \"$DISPLAY\" (is the X server running, and may this user use it?)." >&2
    exit 1
fi
exec build/order/order
