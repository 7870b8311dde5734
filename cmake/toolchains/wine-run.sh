#!/bin/sh
# Runs a Windows program under Wine for the build and the tests, with no
# display and no Wine messages, in the given prefix (made on first use), the
# runtime DLL folders (':'-separated) searched after the program's own.
#   wine-run.sh LOADER WINEARCH PREFIX DLL-DIRS PROGRAM [ARGUMENT...]
loader=$1 arch=$2 prefix=$3 dirs=$4
shift 4
unset DISPLAY WAYLAND_DISPLAY
WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml=" WINEARCH=$arch WINEPREFIX=$prefix \
    WINEPATH=$(printf '%s' "$dirs" | tr ':' ';') exec "$loader" "$@"
