#!/usr/bin/env bash
# Saves an order from the real program under other regions' settings, with
# the customer's name typed in the region's own script, through Qt's print
# and save dialogs: read in the region's code page, the file gives the name,
# the total in dollars and the date, and nothing in it became "?". Under one
# of them prints the order to the private CUPS queue as well: the job reads
# as the file. Screenshots go to OUT-DIR.
# Usage: region_session.sh ORDER-BINARY OUT-DIR
set -euo pipefail
order=$1 out=$2

source "$(dirname "$0")/xsession.sh"
requireDisplay
if [ -z "${CUPS_SERVER:-}" ] || [ -z "${CUPS_PDF_OUT:-}" ]; then
    echo "SKIPPED: no private print scheduler (CUPS_SERVER, CUPS_PDF_OUT are not set);" \
        "scripts/test.sh starts one for this test"
    exit 77
fi
requireTools xdotool xmodmap xprop import pdftotext iconv od
# The names below are UTF-8 to this script, xdotool and the tools that
# read the files back, whatever the caller's settings.
export LC_ALL=C.UTF-8
rm -rf "$out"
mkdir -p "$out/work"
work=$out/work
nbsp=$'\u00a0'

# locale|code page|name as typed|total shown|date format of `date`|printed
regions=(
    "pl_PL.UTF-8|CP1250|Łukasz Żółć|44,90${nbsp}\$|%-d.%m.%Y|"
    "ru_RU.UTF-8|CP1251|Иван Петров|44,90${nbsp}\$|%d.%m.%Y|printed"
    "ar_EG.UTF-8|CP1256|محمد علي|44.90${nbsp}\$|%-d/%-m/%Y|"
    "ja_JP.UTF-8|CP932|山田太郎|\$44.90|%Y/%m/%d|"
)

# The order, typed field by field in the window's tab order, the name in the
# region's script; Space ticks the first and third add-on (44.90 in all).
fillOrder() { # name
    local i
    # Without a window manager the focus may come late: typing waits for it.
    for i in $(seq 1 25); do
        focusOn "$wid"
        [ "$(xdotool getwindowfocus 2>/dev/null)" = "$wid" ] && break
    done
    local t='xdotool type --delay 15'
    $t "$1"
    xdotool key Tab Tab
    $t '12 Main Street'
    xdotool key Tab
    $t 'Springfield, OR 97477'
    xdotool key Tab
    $t 'USA'
    xdotool key Tab
    $t 'CP-1234-5678'
    xdotool key Tab
    $t '(541) 555-0100'
    xdotool key Tab Tab Tab Tab # past the fax, the e-mail and Visa/Mastercard
    $t '4111 1111 1111 1111'
    xdotool key Tab
    $t '12/29'
    xdotool key Tab
    $t 'Jane Public'
    xdotool key Tab space Tab Tab space
    sleep 0.3
}

# Xvfb resets itself, keymap included, whenever its last client leaves, and
# cannot be reached for a moment then: an idle client holds it between the
# runs of the program.
xprop -root -spy >/dev/null 2>&1 &
holder=$!

# Binds each character of the text that the keyboard lacks to a free key
# while the program waits: xdotool then types it as any other key. Its own
# way, rebinding a spare key for each character while typing, can lose a
# character to the program's late reading of the new keymap.
boundKeys=()
bindKeys() { # text
    local keymap free codes code i=0
    keymap=$(xmodmap -pke)
    free=($(awk 'NF == 3 {print $2}' <<<"$keymap"))
    # Code points as 8 hex digits each, read byte by byte whatever the
    # machine's byte order.
    codes=$(printf '%s' "$1" | iconv -f UTF-8 -t UTF-32BE | od -An -v -tx1 | tr -d ' \n' | fold -w8)
    for code in $(sort -u <<<"$codes"); do
        [ $((16#$code)) -lt 128 ] && continue
        [ "$i" -lt "${#free[@]}" ] || fail "no free key left for U+$code"
        xmodmap -e "keycode ${free[$i]} = U${code#0000}"
        boundKeys+=("${free[$i]}")
        i=$((i + 1))
    done
}
unbindKeys() {
    local key
    for key in "${boundKeys[@]}"; do
        xmodmap -e "keycode $key =" 2>/dev/null || true
    done
    boundKeys=()
}
atExit+=(unbindKeys 'kill "$holder" 2>/dev/null')

# The file read in its code page, without CR, without trailing blanks and
# without the direction marks that the Arabic date may carry.
decoded() { # file code-page
    iconv -f "$2" -t UTF-8 "$1" | tr -d '\r' |
        sed $'s/ *$//; s/\u200e//g; s/\u200f//g; s/\u061c//g'
}

# Line N of a text.
lineOf() { sed -n "$1p" <<<"$2"; }

for region in "${regions[@]}"; do
    IFS='|' read -r locale codePage name total dateFormat printed <<<"$region"
    orderLocale=$locale
    file=order-${locale%%.*}
    startOrder "$work"
    bindKeys "$name"
    sleep 0.5
    fillOrder "$name"
    windowShot "$wid" "$file-filled"
    before=$(date +"$dateFormat")
    pressPrintForm
    printDialogChoose End
    saveDialogType "$file"
    after=$(date +"$dateFormat")
    for i in $(seq 1 50); do [ -e "$work/$file.txt" ] && break; sleep 0.1; done
    [ -e "$work/$file.txt" ] || fail "$locale: no $file.txt after saving (files: $(ls -A "$work"))"

    text=$(decoded "$work/$file.txt" "$codePage")
    # The heading's trademark sign is the byte 0xAE, read as the page reads it.
    mark=$(printf '\xae' | iconv -f "$codePage" -t UTF-8 2>/dev/null) || mark=$'\ufffd'
    heading=$(lineOf 2 "$text")
    if [ "$heading" != "   Invoice for Corvanta$mark Personal Add-Ons $before" ] &&
        [ "$heading" != "   Invoice for Corvanta$mark Personal Add-Ons $after" ]; then
        fail "$locale: the heading reads \"$heading\", not with the date $after"
    fi
    nameLine=$(lineOf 5 "$text")
    [ "$nameLine" = "   Name:                     $name" ] ||
        fail "$locale: the name line reads \"$nameLine\""
    # Columns are counted in the page's bytes: 69 for a name of up to 40 bytes.
    nameBytes=$(sed -n 5p "$work/$file.txt" | tr -d '\r' | wc -c)
    [ "$nameBytes" = 70 ] || fail "$locale: the name line has $((nameBytes - 1)) bytes, not 69"
    totalLine="                             Total Price: $total in US Funds"
    grep -xF "$totalLine" <<<"$text" >/dev/null ||
        fail "$locale: no total line \"$totalLine\" in $(grep -F 'Total Price' <<<"$text")"
    questionMarks=$(grep -c '?' <<<"$text") || true
    [ "$questionMarks" = 0 ] || fail "$locale: $questionMarks lines hold a \"?\": $(grep '?' <<<"$text")"
    echo "ok: $locale: the name typed, the total in dollars and the date saved in $codePage"

    if [ -n "$printed" ]; then
        pdfsBefore=$(ls -A "$CUPS_PDF_OUT" | wc -l)
        pressPrintForm
        printDialogChoose Home
        pdf=$(queuedPdf "$pdfsBefore") ||
            fail "$locale: no job came out of the queue $CUPS_PDF_QUEUE within 90 s"
        pdftotext -layout "$pdf" - | readable >"$out/$file-printed.txt"
        readable <<<"$text" >"$out/$file-expected-printed.txt"
        diff "$out/$file-expected-printed.txt" "$out/$file-printed.txt" >"$out/$file-printed.diff" || {
            head -n 20 "$out/$file-printed.diff"
            fail "$locale: the printed job does not read as the file"
        }
        echo "ok: $locale: the same order printed through the queue reads as the file, \"$name\" too"
    fi
    unbindKeys
    kill "$pid" 2>/dev/null || true
    wait "$pid" 2>/dev/null || true
    pid=
done
echo "screenshots in $out"
