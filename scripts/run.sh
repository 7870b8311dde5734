#!/usr/bin/env bash
# Installs what is needed, builds everything and opens the order window.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup-deps.sh
cmake -S . -B build -G Ninja
cmake --build build -j"${JOBS:-2}"
if [ ! -x build/order/order ]; then
    echo "Built: common/ (six-byte real) and its tests; the order window is not there yet."
    exit 0
fi
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
    echo "order: no display to open the window on (DISPLAY is not set)." >&2
    echo "Run this from a desktop session, or under a virtual one: xvfb-run build/order/order" >&2
    exit 1
fi
exec build/order/order
