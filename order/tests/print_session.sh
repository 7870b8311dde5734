#!/usr/bin/env bash
# Drives "Print form" of the real order program on an X display as a user
# would, with the keyboard only: fills in an order, prints it to a file
# through Qt's print dialog and the save dialog and compares the file byte
# for byte with the document expected; prints the same order to the private
# CUPS queue and reads the job back; turns a web order away with its note;
# cancels each dialog; meets a named pipe as the file, a queue that rejects
# jobs and one deleted while the dialog is open. Screenshots go to OUT-DIR.
# Usage: print_session.sh ORDER-BINARY OUT-DIR
set -euo pipefail
order=$1 out=$2

source "$(dirname "$0")/xsession.sh"
requireDisplay
if [ -z "${CUPS_SERVER:-}" ] || [ -z "${CUPS_PDF_OUT:-}" ]; then
    echo "SKIPPED: no private print scheduler (CUPS_SERVER, CUPS_PDF_OUT are not set);" \
        "scripts/test.sh starts one for this test"
    exit 77
fi
requireTools xdotool import convert pdftotext pdffonts iconv
rm -rf "$out"
mkdir -p "$out/work"
# A card order is saved for its owner alone, whatever the umask; any other
# file as the umask says.
umask 022
work=$out/work # the program's working folder: where the save dialog starts

start() {
    startOrder "$work"
    focusOn "$wid"
}

stop() {
    kill "$pid" 2>/dev/null || true
    wait "$pid" 2>/dev/null || true
    pid=
}

# What a click may have written: the working folder and the queue's output.
written() { ls -A "$work" "$CUPS_PDF_OUT"; }

# --- the expected document, line by line (CR LF, Windows-1252) ---
expected=$out/expected.txt
: >"$expected"
blank() { printf '\r\n' >>"$expected"; }
text() { printf '   %s\r\n' "$1" >>"$expected"; }
field() { printf '   %-25s %-40s\r\n' "$1" "$2" >>"$expected"; }
expectDocument() { # date
    : >"$expected"
    blank
    printf '   Invoice for Corvanta\xae Personal Add-Ons %s\r\n' "$1" >>"$expected"
    blank
    blank
    field 'Name:' 'Jane Q. Public'
    field 'Company:' ''
    field 'Address:' '12 Main Street'
    field 'City:' 'Springfield, OR 97477'
    field 'Country:' 'USA'
    blank
    field 'Voice:' '(541) 555-0100'
    field 'FAX:' ''
    field 'Email:' 'jane@example.org'
    blank
    field 'Serial Number:' 'CP-1234-5678'
    blank
    field 'Disk size:' '3 1/2" high density only'
    blank
    field 'Payment method:' 'Visa/Mastercard'
    blank
    field 'Card number:' '4111 1111 1111 1111'
    blank
    field 'Card expire date:' '12/29'
    blank
    field 'Card holder:' 'Jane Public'
    blank
    blank
    field "Card holder's Signature:" '___________________________________________'
    blank
    text 'Ordering'
    field '' 'Orlenta (Create Custom Reports)'
    field '' 'Tamerin (Create custom labels)'
    blank
    text 'Shipping '
    field '' 'Standard Shipping ($5)'
    blank
    field '' 'Total Price: $44.90 in US Funds'
    blank
    text 'Remit to'
    blank
    text '   Brightwater Software Ltd.'
    text '   P.O. Box 5550'
    text '   Springfield, OR  97477  USA'
    blank
    text '   (800) 555-0142 US orders only'
    text '   (541) 555-0187 voice'
    text '   (541) 555-0123 fax'
    text '   (541) 555-0164 bbs'
    blank
    text '   70555,1234 InfoNet'
    text '   orders@example.com'
    text '   https://www.example.com'
    blank
    blank
    text 'There is no printed manual.'
}

# The order, typed field by field in the window's tab order (company and
# fax left empty); Space ticks the first and third add-on.
fillOrder() {
    focusOn "$wid"
    local t='xdotool type --delay 15'
    $t 'Jane Q. Public'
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
    xdotool key Tab Tab
    $t 'jane@example.org'
    xdotool key Tab Tab # past the payment method, Visa/Mastercard
    $t '4111 1111 1111 1111'
    xdotool key Tab
    $t '12/29'
    xdotool key Tab
    $t 'Jane Public'
    xdotool key Tab space Tab Tab space
    sleep 0.3
}

# The date in the heading: the short date of the C locale, taken around the
# click so that midnight cannot fail the test.
shortDate() { date +%-m/%-d/%y; }

# The file holds the document of the day before or after the click, byte for
# byte; $expected is left as the one it holds.
sameAsDocument() { # file date-before date-after
    expectDocument "$2"
    cmp -s "$expected" "$1" && return 0
    expectDocument "$3"
    cmp "$expected" "$1" || {
        diff <(tr -d '\r' <"$expected") <(tr -d '\r' <"$1") | head -n 20
        fail "$(basename "$1") is not the document expected"
    }
}

# A PDF reads line by line as the document in $expected, in Courier or a
# face with its metrics.
readsAsDocument() { # pdf what
    local name
    name=$(basename "$1" .pdf)
    pdftotext -layout "$1" - | readable >"$out/$name.txt"
    tr -d '\r' <"$expected" | iconv -f CP1252 -t UTF-8 | readable >"$out/$name-expected.txt"
    diff "$out/$name-expected.txt" "$out/$name.txt" >"$out/$name.diff" || {
        head -n 20 "$out/$name.diff"
        fail "$2 does not read as the document"
    }
    grep -Eiq 'courier|nimbusmono|liberationmono' <<<"$(pdffonts "$1")" ||
        fail "$2 is not in Courier or a face with its metrics: $(pdffonts "$1")"
}

# The permission bits of a file, in octal.
modeOf() { stat -c %a "$1"; }

# In the save dialog: the name typed, then Tab to the file types, Down to
# "PDF document (*.pdf)", Return to save.
saveDialogPdf() { # name
    local dialog
    dialog=$(waitFor 'Save order form as text file') || fail "print to file did not open the save dialog"
    focusOn "$dialog"
    xdotool type --delay 20 "$1"
    xdotool key Tab Down
    sleep 0.3
    xdotool key Return
    gone 'Save order form as text file' || fail "the save dialog stayed open after Return"
}

waitForFile() {
    local i
    for i in $(seq 1 50); do [ -e "$1" ] && return 0; sleep 0.1; done
    fail "no $(basename "$1") in the working folder after saving (files: $(ls -A "$(dirname "$1")"))"
}

# --- print to file: the document, byte for byte ---
start
fillOrder
windowShot "$wid" order-filled
before=$(shortDate)
pressPrintForm
printDialogChoose End print-dialog
saveDialogType myorder save-dialog
after=$(shortDate)
waitForFile "$work/myorder.txt"
[ "$(ls -A "$work")" = myorder.txt ] || fail "saving wrote more than myorder.txt: $(ls -A "$work")"
sameAsDocument "$work/myorder.txt" "$before" "$after"
[ "$(modeOf "$work/myorder.txt")" = 600 ] ||
    fail "the card order was saved with mode $(modeOf "$work/myorder.txt"), not 600"
onlyWindows "Registration Form for Corvanta Personal Add-Ons|" "after saving"
echo "ok: typed order saved through the print and save dialogs, byte for byte (myorder -> myorder.txt), mode 600"

# --- the same order to the queue; print to file was the last choice ---
pdfsBefore=$(ls -A "$CUPS_PDF_OUT" | wc -l)
pressPrintForm
printDialogChoose Home
pdf=$(queuedPdf "$pdfsBefore") || fail "no job came out of the queue $CUPS_PDF_QUEUE within 90 s"
pdftotext -layout "$pdf" - | readable >"$out/printed.txt"
tr -d '\r' <"$expected" | iconv -f CP1252 -t UTF-8 | readable >"$out/expected-printed.txt"
diff "$out/expected-printed.txt" "$out/printed.txt" >"$out/printed.diff" || {
    head -n 20 "$out/printed.diff"
    fail "the printed job does not read as the document"
}
grep -Eiq 'courier|nimbusmono|liberationmono' <<<"$(pdffonts "$pdf")" ||
    fail "the printed job is not in Courier or a face with its metrics: $(pdffonts "$pdf")"
[ "$(ls -A "$work")" = myorder.txt ] || fail "printing wrote into the working folder: $(ls -A "$work")"
echo "ok: the same order printed through the queue reads line by line as the document, in $(pdffonts "$pdf" | awk 'NR==3{print $1}')"

# --- the same order as a PDF: by the file type, and by a name ending in .pdf ---
pressPrintForm
printDialogChoose End
saveDialogPdf bytype
waitForFile "$work/bytype.pdf"
pressPrintForm
printDialogChoose End
saveDialogType byname.pdf
waitForFile "$work/byname.pdf"
for pdf in bytype byname; do
    readsAsDocument "$work/$pdf.pdf" "$pdf.pdf"
    [ "$(modeOf "$work/$pdf.pdf")" = 600 ] ||
        fail "the card order's $pdf.pdf has mode $(modeOf "$work/$pdf.pdf"), not 600"
done
cmp -s "$out/bytype.txt" "$out/byname.txt" || fail "the PDF by type and by name differ in text"
[ "$(ls -A "$work")" = "$(printf 'byname.pdf\nbytype.pdf\nmyorder.txt')" ] ||
    fail "saving the PDFs left more behind: $(ls -A "$work")"
echo "ok: the order saved as a PDF, by type and by a .pdf name, reads as the document in" \
    "$(pdffonts "$work/bytype.pdf" | awk 'NR==3{print $1}'), $(pdfinfo "$work/bytype.pdf" |
        awk '/^Pages:/{print $2}') page(s), mode 600"
rm -f "$work/bytype.pdf" "$work/byname.pdf"

# --- Cancel in either dialog writes nothing ---
snapshot=$(written)
pressPrintForm
dialog=$(waitFor Print) || fail "\"Print form\" did not open the print dialog a second time"
focusOn "$dialog"
xdotool key Escape
gone Print || fail "Escape left the print dialog open"
pressPrintForm
printDialogChoose End
dialog=$(waitFor 'Save order form as text file') || fail "print to file did not open the save dialog again"
focusOn "$dialog"
xdotool key Escape
gone 'Save order form as text file' || fail "Escape left the save dialog open"
sleep 1
[ "$(written)" = "$snapshot" ] || fail "a cancelled dialog wrote something: $(written)"
onlyWindows "Registration Form for Corvanta Personal Add-Ons|" "after the cancelled dialogs"
echo "ok: Cancel in the print dialog and in the save dialog wrote nothing"

# Closes the error box and checks that the window still answers: "Print
# form" opens the print dialog again, and Escape closes it.
closeBoxAndCheckWindow() { # box what
    focusOn "$1"
    xdotool key Return
    gone Order || fail "$2: the error box stayed open after Return"
    pressPrintForm
    local dialog
    dialog=$(waitFor Print) || fail "$2: the window no longer answers after the error box"
    focusOn "$dialog"
    xdotool key Escape
    gone Print || fail "$2: Escape left the print dialog open"
    onlyWindows "Registration Form for Corvanta Personal Add-Ons|" "after $2"
}

# --- a named pipe as the file: refused at once, nothing waits for a reader ---
mkfifo "$work/pipe.txt"
snapshot=$(written)
pressPrintForm
printDialogChoose End
saveDialogType pipe.txt
box=$(waitFor Order 1) || fail "saving into a named pipe: no error box within a second"
windowShot "$box" fifo-refused
[ -p "$work/pipe.txt" ] || fail "the named pipe was replaced"
closeBoxAndCheckWindow "$box" "saving into a named pipe"
[ "$(written)" = "$snapshot" ] || fail "saving into a named pipe wrote something: $(written)"
rm -f "$work/pipe.txt"
echo "ok: a named pipe as the file showed the error box within a second; the window still answers"

# --- a queue that refuses the job, and a queue deleted while the dialog is open ---
# Named to sort last among the queues, just above print to file.
refusing=zzrefusing$$
uri=$(lpstat -v "$CUPS_PDF_QUEUE" | sed 's/^[^:]*: //')
lpadmin -p "$refusing" -E -v "$uri" 2>/dev/null || fail "could not add the queue $refusing"
cupsreject "$refusing"
for case in rejecting deleted; do
    [ "$case" = deleted ] && cupsaccept "$refusing"
    snapshot=$(written)
    pressPrintForm
    dialog=$(waitFor Print) || fail "$case queue: \"Print form\" did not open the print dialog"
    focusOn "$dialog"
    xdotool key alt+n End Up
    sleep 0.3
    [ "$case" = deleted ] && lpadmin -x "$refusing"
    xdotool key Return
    gone Print || fail "$case queue: the print dialog stayed open after Print"
    box=$(waitFor Order 15) || fail "$case queue: no error box within 15 s"
    windowShot "$box" "print-$case"
    closeBoxAndCheckWindow "$box" "$case queue"
    [ "$(written)" = "$snapshot" ] || fail "$case queue: something was printed or written: $(written)"
    if [ "$case" = rejecting ] && [ -n "$(lpstat -o "$refusing")" ]; then
        fail "the rejecting queue holds a job: $(lpstat -o "$refusing")"
    fi
done
echo "ok: a rejecting queue and a queue deleted while the dialog was open each showed the error box"
stop

# --- a web order only shows the note ---
start
xdotool key Tab Tab Tab Tab Tab Tab Tab Tab Tab Down Down Down # payment method: the web
sleep 0.3
snapshot=$(written)
pressPrintForm
note=$(waitFor Order) || fail "a web order did not show the note"
windowShot "$note" web-note
onlyWindows "Order|Registration Form for Corvanta Personal Add-Ons|" "with the web-order note"
focusOn "$note"
xdotool key Return
gone Order || fail "the note stayed open after Return"
sleep 0.5
onlyWindows "Registration Form for Corvanta Personal Add-Ons|" "after the web-order note"
[ "$(written)" = "$snapshot" ] || fail "a web order wrote something: $(written)"
echo "ok: a web order with every field empty showed only the note"
stop
# --- no printer, then no scheduler at all: the dialog opens on print to file ---
withScheduler=$CUPS_SERVER
for case in "no printer" "no scheduler"; do
    if [ "$case" = "no printer" ]; then
        export CUPS_SERVER=$CUPS_SERVER_EMPTY
    else
        export CUPS_SERVER=$out/no-scheduler.sock
    fi
    shot=print-dialog-${case// /-}
    rm -f "$work"/*
    start
    fillOrder
    before=$(shortDate)
    pressPrintForm
    # Home and End alike: print to file is the only entry, and it is chosen.
    printDialogChoose Home "$shot"
    saveDialogType saved
    after=$(shortDate)
    waitForFile "$work/saved.txt"
    sameAsDocument "$work/saved.txt" "$before" "$after"
    pressPrintForm
    printDialogChoose Home
    saveDialogPdf saved
    waitForFile "$work/saved.pdf"
    readsAsDocument "$work/saved.pdf" "$case: saved.pdf"
    for f in saved.txt saved.pdf; do
        [ "$(modeOf "$work/$f")" = 600 ] || fail "$case: the card order's $f has mode $(modeOf "$work/$f")"
    done
    [ "$(ls -A "$work")" = "$(printf 'saved.pdf\nsaved.txt')" ] ||
        fail "$case: saving left more behind: $(ls -A "$work")"
    onlyWindows "Registration Form for Corvanta Personal Add-Ons|" "$case, after saving"
    cp "$work/saved.txt" "$out/${case// /-}.txt"
    cp "$work/saved.pdf" "$out/${case// /-}.pdf"
    stop
    echo "ok: $case: the print dialog opened on print to file; the order was saved as text" \
        "(byte for byte) and as a PDF, both mode 600"
done
export CUPS_SERVER=$withScheduler
echo "screenshots in $out"
