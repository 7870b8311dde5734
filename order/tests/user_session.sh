#!/usr/bin/env bash
# Drives the real order program on an X display as a user would: finds its
# window by the caption, types, tabs, ticks a box with Space, asks to cancel
# with Escape and answers the question; then sends a system close request to
# a second run. Screenshots go to OUT-DIR.
# Usage: user_session.sh ORDER-BINARY CLOSE-REQUEST-HELPER OUT-DIR
set -euo pipefail
order=$1 closer=$2 out=$3

source "$(dirname "$0")/xsession.sh"
requireDisplay
# The program ends by itself here, so the sanitizer build checks for leaks:
# full stacks through Qt's code (built without frame pointers) for the
# suppressions of scripts/lsan.supp.
export ASAN_OPTIONS=${ASAN_OPTIONS:+$ASAN_OPTIONS:}fast_unwind_on_malloc=0
requireTools xdotool import convert compare
mkdir -p "$out"
# Starts the program and sets wid, x, y (client origin on the screen).
start() {
    startOrder
    local geometry WIDTH HEIGHT X Y
    geometry=$(xdotool getwindowgeometry --shell "$wid" 2>/dev/null) || fail "the window is gone"
    eval "$geometry"
    x=$X y=$Y
    [ "$WIDTH" = 628 ] && [ "$HEIGHT" = 448 ] || fail "window is ${WIDTH}x${HEIGHT}, not 628x448"
    timeout 5 xdotool windowfocus --sync "$wid" 2>/dev/null || true
    sleep 0.3
}

shot() { import -window root "$out/$1.png"; }

# Pixels that differ inside the client-area rectangle W H LEFT TOP between two shots.
changed() {
    local a=$1 b=$2 w=$3 h=$4 l=$5 t=$6 crop
    crop="${w}x${h}+$((x + l))+$((y + t))"
    convert "$out/$a.png" -crop "$crop" +repage "$out/crop-a.png"
    convert "$out/$b.png" -crop "$crop" +repage "$out/crop-b.png"
    compare -metric AE "$out/crop-a.png" "$out/crop-b.png" null: 2>&1 >/dev/null || true
}

# Waits up to 10 s for the program to end; sets rc.
waitExit() {
    local i
    for i in $(seq 1 100); do
        if ! kill -0 "$pid" 2>/dev/null; then
            wait "$pid" && rc=0 || rc=$?
            pid=
            return 0
        fi
        sleep 0.1
    done
    fail "the program did not end: $1"
}

# Keys go to the focused window: a key sent to the box itself would outlive it.
answer() {
    timeout 5 xdotool windowfocus --sync "$1" 2>/dev/null || true
    xdotool key "$2"
}

# --- a session: type, tab, tick, cancel answered No, then Yes ---
start
shot start
xdotool type --delay 20 "Jane Doe"
xdotool key --delay 30 Tab Tab Tab Tab Tab Tab Tab Tab Tab Tab Tab Tab Tab space
sleep 0.5
shot ticked
# The window alone, as docs/order-window.png shows it.
convert "$out/ticked.png" -crop "628x448+$x+$y" +repage "$out/order-window.png"
[ "$(changed start ticked 269 23 99 6)" -gt 0 ] || fail "typing did not reach the name field"
[ "$(changed start ticked 165 24 226 413)" -gt 0 ] || fail "ticking the first add-on left the total as it was"
[ "$(changed start ticked 16 17 14 211)" -gt 0 ] || fail "Space did not tick the first add-on box"

xdotool key Escape
box=$(waitFor Confirm) || fail "Escape did not ask the Cancel question"
shot question
answer "$box" alt+n
sleep 0.5
kill -0 "$pid" 2>/dev/null || fail "answering No ended the program"
[ -z "$(visibleWindows '^Confirm$')" ] || fail "the question stayed open after No"
shot answered-no
# Only the focus frame may differ: the name, the tick and the total stay.
for region in "269 23 99 6" "165 24 226 413"; do
    # shellcheck disable=SC2086
    [ "$(changed ticked answered-no $region)" = 0 ] || fail "answering No changed the window ($region)"
done
[ "$(changed start answered-no 16 17 14 211)" -gt 0 ] || fail "answering No unticked the add-on"

timeout 5 xdotool windowfocus --sync "$wid" 2>/dev/null || true
xdotool key Escape
box=$(waitFor Confirm) || fail "Escape did not ask the Cancel question a second time"
answer "$box" Return
waitExit "after Yes"
[ "$rc" = 0 ] || fail "the program ended with status $rc after Yes"
[ -z "$(visibleWindows "$caption")" ] || fail "the window is still there after Yes"
echo "ok: typed, tabbed, ticked (total changed), Cancel/No kept the window, Cancel/Yes ended it"

# --- a close request from the system closes without asking ---
start
"$closer" "$wid"
waitExit "after the close request"
[ "$rc" = 0 ] || fail "the program ended with status $rc after the close request"
echo "ok: a close request ended the program without a question"
echo "screenshots in $out"
