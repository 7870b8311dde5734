# Sourced by the scripts that drive the real order program on an X display:
# the checks that skip or fail early, the failure exit, the start of the
# program, the print and save dialogs of "Print form" and the jobs that come
# out of the private print queue. The script sets `order` to the program's
# path first, and `out` to its output folder for screenshots; `orderLocale`
# names the regional settings the program runs under (LC_ALL; C unless set).

caption='^Registration Form for Corvanta Personal Add-Ons$'
pid=
orderLocale=C
failed=
xErrors=$(mktemp)

# However the script ends, the program it started ends with it: one left
# behind would keep the test's output open until CTest's timeout and stand in
# the next test's way on the same display. A stop that no check reported
# (a command that failed under set -e) is named here. The script may add its
# own clean-up to atExit.
atExit=()
sessionEnd() {
    local status=$? command=$BASH_COMMAND step
    if [ "$status" -ne 0 ] && [ -z "$failed" ]; then
        echo "FAILED: stopped at \"$command\" (status $status)"
    fi
    [ -z "$pid" ] || kill "$pid" 2>/dev/null || true
    for step in "${atExit[@]}"; do eval "$step" || true; done
    rm -f "$xErrors"
}
trap sessionEnd EXIT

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
    failed=1
    exit 1
}

# Prints the ids of the visible windows whose title matches the pattern;
# more search options may come first (--all --pid: xdotool takes a window
# that meets any one condition unless told --all). xdotool dies of BadWindow,
# with the status of "nothing found", when a window closes while it walks
# the window tree, as a dialog does when the next one comes up: a search
# that met an X error did not look at every window and is made again.
visibleWindows() { # [search-option...] title-pattern
    local i ids
    for i in $(seq 1 50); do
        ids=$(xdotool search --onlyvisible "${@:1:$#-1}" --name "${!#}" 2>"$xErrors") || true
        if [ ! -s "$xErrors" ]; then
            [ -n "$ids" ] && echo "$ids"
            return 0
        fi
        sleep 0.05
    done
    echo "FAILED: xdotool search kept failing: $(head -n1 "$xErrors")" >&2
    return 1
}

# Starts the program in a folder (the current one by default) and sets pid
# and wid, the id of its window.
startOrder() {
    # The window of a run that has just ended can outlive its process for a
    # moment, and the X server may hand its id to the next run's window; wait
    # until it is gone and look only at this run's windows.
    local i
    gone "${caption//[\^\$]/}" || true
    # Killed outright (CTest's timeout), the script runs no trap: the program
    # is told to end when its parent, this script, goes.
    (cd "${1:-.}" && LC_ALL=$orderLocale exec setpriv --pdeathsig TERM "$order") &
    pid=$!
    for i in $(seq 1 200); do
        wid=$(visibleWindows --all --pid "$pid" "$caption" | head -n1)
        [ -n "$wid" ] && return 0
        kill -0 "$pid" 2>/dev/null || fail "the program ended before its window came up"
        sleep 0.1
    done
    fail "no window captioned \"${caption//[\^\$]/}\" within 20 s"
}

# A screenshot of one window alone, into OUT-DIR (docs/ keeps copies).
windowShot() { # window-id name
    local geometry WIDTH HEIGHT X Y
    geometry=$(xdotool getwindowgeometry --shell "$1" 2>/dev/null) ||
        fail "the window for the screenshot $2 is gone"
    eval "$geometry"
    import -window root -crop "${WIDTH}x${HEIGHT}+${X}+${Y}" +repage "$out/$2.png"
}

# Keys go to the focused window; without a window manager, focus it first.
focusOn() {
    timeout 5 xdotool windowfocus --sync "$1" 2>/dev/null || true
    sleep 0.2
}

# Waits for a window with exactly this title, 15 s unless told; prints its id.
waitFor() { # title [seconds]
    local i id
    for i in $(seq 1 $((${2:-15} * 10))); do
        id=$(visibleWindows "^$1\$" | head -n1)
        if [ -n "$id" ]; then
            echo "$id"
            return 0
        fi
        sleep 0.1
    done
    return 1
}

gone() {
    local i
    for i in $(seq 1 50); do
        [ -z "$(visibleWindows "^$1\$")" ] && return 0
        sleep 0.1
    done
    return 1
}

# The titles of the visible windows, sorted, each followed by "|". A window
# that closes between the search and the reading of its title starts over.
windowTitles() {
    local i id ids title titles
    for i in $(seq 1 50); do
        ids=$(visibleWindows '.')
        titles=
        for id in $ids; do
            title=$(xdotool getwindowname "$id" 2>/dev/null) || continue 2
            titles+=$title$'\n'
        done
        printf '%s' "$titles" | sort | tr '\n' '|'
        return 0
    done
    echo "FAILED: the windows kept changing while their titles were read" >&2
    return 1
}

# The only windows up are the order window and the ones named.
onlyWindows() {
    local titles
    titles=$(windowTitles)
    [ "$titles" = "$1" ] || fail "$2: windows up are \"$titles\", not \"$1\""
}

pressPrintForm() {
    focusOn "$wid"
    xdotool key alt+p
}

# In Qt's print dialog: Alt+N reaches the printer list, whose last entry is
# print to file and whose first is the only queue of the private scheduler;
# Return presses Print.
printDialogChoose() {
    local dialog
    dialog=$(waitFor Print) || fail "\"Print form\" did not open the print dialog"
    focusOn "$dialog"
    xdotool key alt+n "$1"
    sleep 0.3
    [ -n "${2:-}" ] && windowShot "$dialog" "$2"
    xdotool key Return
    gone Print || fail "the print dialog stayed open after Print"
}

# In the save dialog the offered name is selected: typing replaces it.
saveDialogType() {
    local dialog
    dialog=$(waitFor 'Save order form as text file') || fail "print to file did not open the save dialog"
    focusOn "$dialog"
    [ -n "${2:-}" ] && windowShot "$dialog" "$2"
    xdotool type --delay 20 "$1"
    xdotool key Return
    gone 'Save order form as text file' || fail "the save dialog stayed open after Return"
}

# Waits for a job's PDF in the private queue's folder, which held BEFORE
# files, and prints its path; fails after 90 s.
queuedPdf() { # before
    local i
    for i in $(seq 1 900); do
        if [ "$(ls -A "$CUPS_PDF_OUT" | wc -l)" -gt "$1" ]; then
            ls -t "$CUPS_PDF_OUT"/*.pdf | head -n1
            return 0
        fi
        sleep 0.1
    done
    return 1
}

# A text as a printout and a file are compared: pdftotext places words by
# their position, so it drops the indentation all lines share and spaces
# columns only about right. Empty lines go, and each run of blanks (no-break
# ones too) reads as one.
readable() {
    tr -d '\f' | sed $'s/\xc2\xa0/ /g; s/^ *//; s/ *$//; s/  */ /g' | grep -v '^$'
}
