#!/usr/bin/env bash
# The private PDF queue of scripts/lib/cups.sh, as the printing tests rely on
# it: a job's PDF lands unchanged under a name that holds its title, copies
# come out as a printer makes them, and a document that is not a PDF is kept
# as it came. Runs on the scheduler that scripts/test.sh starts.
set -euo pipefail
if [ -z "${CUPS_SERVER:-}" ] || [ -z "${CUPS_PDF_OUT:-}" ]; then
    echo "print-queue: SKIPPED: no private print scheduler (CUPS_SERVER, CUPS_PDF_OUT are not set)"
    exit 0
fi
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0
fail() {
    echo "print-queue: FAILED: $*"
    failures=$((failures + 1))
}

# A two-page PDF whose pages tell themselves apart by their width (201 and
# 302 points), so the page order of the copies reads from pdfinfo alone.
twoPages() {
    local f=$1 n offsets=()
    local objects=(
        '<< /Type /Catalog /Pages 2 0 R >>'
        '<< /Type /Pages /Kids [3 0 R 4 0 R] /Count 2 >>'
        '<< /Type /Page /Parent 2 0 R /MediaBox [0 0 201 100] >>'
        '<< /Type /Page /Parent 2 0 R /MediaBox [0 0 302 100] >>'
    )
    printf '%%PDF-1.4\n' >"$f"
    for n in "${!objects[@]}"; do
        offsets+=("$(stat -c %s "$f")")
        printf '%d 0 obj\n%s\nendobj\n' $((n + 1)) "${objects[$n]}" >>"$f"
    done
    local xref
    xref=$(stat -c %s "$f")
    printf 'xref\n0 %d\n0000000000 65535 f \n' $((${#objects[@]} + 1)) >>"$f"
    for n in "${offsets[@]}"; do printf '%010d 00000 n \n' "$n" >>"$f"; done
    printf 'trailer\n<< /Size %d /Root 1 0 R >>\nstartxref\n%d\n%%%%EOF\n' \
        $((${#objects[@]} + 1)) "$xref" >>"$f"
}

# Waits for the job's file (by its request id's number) and prints its path.
jobFile() { # job-number extension
    local i f
    for i in $(seq 1 300); do
        for f in "$CUPS_PDF_OUT"/*-job"$1"."$2"; do
            [ -e "$f" ] && { echo "$f"; return 0; }
        done
        sleep 0.1
    done
    return 1
}

# Prints with lp; prints the job's number.
submit() { # lp arguments...
    lp "$@" | sed -E 's/^request id is [^ ]*-([0-9]+) .*/\1/'
}

widths() { # pdf: the width of each page, in order
    pdfinfo -f 1 -l 99 "$1" | sed -nE 's/^Page +[0-9]+ size: +([0-9.]+) x.*/\1/p' | paste -sd' '
}

doc=$work/two.pdf
twoPages "$doc"
[ "$(widths "$doc")" = "201 302" ] || { echo "print-queue: the fixture does not read back: $(widths "$doc")"; exit 1; }

# The document unchanged, under a name made of the title.
job=$(submit -t 'Order: 3/4 draft' "$doc")
if f=$(jobFile "$job" pdf); then
    case $f in */Order__3_4_draft-job"$job".pdf) ;; *) fail "title: job file named $f" ;; esac
    cmp -s "$doc" "$f" || fail "the job's PDF is not the document sent"
else
    fail "no PDF of job $job in $CUPS_PDF_OUT"
fi

# Copies: the pages repeated, each copy whole when collated.
while read -r copies options expected; do
    # shellcheck disable=SC2086 # options: none or one word
    job=$(submit -t copies -n "$copies" $options "$doc")
    if f=$(jobFile "$job" pdf); then
        [ "$(widths "$f")" = "$expected" ] ||
            fail "$copies copies ${options:-uncollated}: pages $(widths "$f"), not $expected"
    else
        fail "no PDF of job $job ($copies copies ${options:-uncollated})"
    fi
done <<'EOF'
1 -ocollate=true 201 302
3 -ocollate=true 201 302 201 302 201 302
2 -ocollate=false 201 201 302 302
EOF

# Not a PDF: kept as it came, and not taken for one.
job=$(printf 'plain text\n' | submit -t text)
if f=$(jobFile "$job" prn); then
    [ "$(cat "$f")" = "plain text" ] || fail "the text job came out as: $(head -c 80 "$f")"
else
    fail "no .prn file of the text job $job"
fi

if [ "$failures" -ne 0 ]; then exit 1; fi
echo "print-queue: a job's PDF unchanged under its title, copies collated and not, a text job kept as it came"
