# Sourced by the scripts that drive the real order program on an X display:
# the checks that skip or fail early, the failure exit, and the start of the
# program. The script sets `order` to the program's path first.

caption='^Registration Form for Corvanta Personal Add-Ons$'
pid=

# Skips the test (exit 77) without an X display.
requireDisplay() {
    if [ -z "${DISPLAY:-}" ]; then
        echo "SKIPPED: no X display (DISPLAY is not set); scripts/test.sh starts Xvfb for this test"
        exit 77
    fi
}

requireTools() {
    local tool
    for tool in "$@"; do
        command -v "$tool" >/dev/null ||
            { echo "FAILED: $tool is missing (scripts/setup-deps.sh installs it)"; exit 1; }
    done
}

fail() {
    echo "FAILED: $*"
    [ -n "$pid" ] && kill "$pid" 2>/dev/null
    exit 1
}

# Starts the program in a folder (the current one by default) and sets pid
# and wid, the id of its window.
startOrder() {
    # The window of a run that has just ended can outlive its process for a
    # moment, and the X server may hand its id to the next run's window; wait
    # until it is gone and look only at this run's windows.
    local i
    for i in $(seq 1 50); do
        xdotool search --onlyvisible --name "$caption" >/dev/null 2>&1 || break
        sleep 0.1
    done
    (cd "${1:-.}" && LC_ALL=C exec "$order") &
    pid=$!
    wid=$(timeout 20 xdotool search --sync --onlyvisible --pid "$pid" --name "$caption" |
        head -n1) || fail "no window captioned \"${caption//[\^\$]/}\" within 20 s"
}
