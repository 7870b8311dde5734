#!/usr/bin/env bash
# Runs a test program with a small, empty file system of its own: a 64 KiB
# tmpfs mounted in a private user and mount namespace, so no root is needed
# and nothing outside sees it. ORDER_SMALL_FS names its folder. Skips (77)
# where the system allows no such namespace (some containers).
# Usage: small_fs.sh PROGRAM [ARGS...]
set -euo pipefail
if ! unshare --user --map-root-user --mount true 2>/dev/null; then
    echo "SKIPPED: no private mount namespace here (unshare --user --mount refused)"
    exit 77
fi
mnt=$(mktemp -d)
trap 'rmdir "$mnt"' EXIT
unshare --user --map-root-user --mount sh -c '
    mount -t tmpfs -o size=64k order-small "$1" || exit 77
    export ORDER_SMALL_FS="$1"
    shift
    exec "$@"' sh "$mnt" "$@"
