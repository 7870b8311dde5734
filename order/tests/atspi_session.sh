#!/usr/bin/env bash
# Drives the real order program through the accessibility bus (AT-SPI) as a
# screen reader and a voice-control tool would, in a D-Bus session of its own
# so that nothing carries over between runs.
# Usage: atspi_session.sh ORDER-BINARY
set -euo pipefail
order=$1

source "$(dirname "$0")/xsession.sh"
requireDisplay
requireTools dbus-run-session xprop
# Debian's interpreter: pyatspi comes as a Debian package.
/usr/bin/python3 -c 'import pyatspi' 2>/dev/null ||
    { echo "FAILED: python3-pyatspi is missing (scripts/setup-deps.sh installs it)"; exit 1; }
[ -x /usr/libexec/at-spi-bus-launcher ] ||
    { echo "FAILED: at-spi2-core is missing (scripts/setup-deps.sh installs it)"; exit 1; }

# The accessibility bus and its socket live in a private runtime folder; an
# address left on the X root window by an earlier bus would point nowhere.
runtime=$(mktemp -d)
atExit+=('rm -rf "$runtime"')
chmod 700 "$runtime"
xprop -root -remove AT_SPI_BUS 2>/dev/null || true

# The session's services (the bus launcher, the registry) get no DISPLAY:
# they have no business on the X server, and a client of theirs that leaves
# would make Xvfb reset just when the program connects. Only the program
# gets the display.
XDG_RUNTIME_DIR=$runtime ORDER_DISPLAY=$DISPLAY timeout 120 env -u DISPLAY dbus-run-session -- \
    /usr/bin/python3 "$(dirname "$0")/atspi_session.py" "$order" ||
    fail "the accessibility session failed (status $?)"
echo "ok: the order window read and driven through AT-SPI"
