# Sourced by the test script: private print schedulers for the printing tests,
# so the tests never see or touch the machine's own printers and queues.
#
# cups_start starts two schedulers (cupsd), each with its own configuration,
# spool, logs and a local socket under one temporary folder:
#   - one whose default printer is a raw queue (no driver, no filters) on the
#     backend "pdffolder" of this file: it keeps each job's document exactly
#     as the program sent it (a PDF) in a folder. Exports CUPS_SERVER (the
#     socket; libcups, Qt's print support, lp and lpstat all follow it),
#     CUPS_PDF_QUEUE (the queue's name) and CUPS_PDF_OUT (the folder where
#     each job appears as a PDF whose name holds the job's title, moved there
#     only once complete, so a test may read any file it finds there);
#   - one with no printer at all, for the "no default printer" case. Exports
#     CUPS_SERVER_EMPTY: a test points CUPS_SERVER there in a fresh process.
# cups_stop ends both and removes everything cups_start made.
# Runs as root or as any other user: started by root, cupsd runs the backend
# as User (lp); started by anyone else, it ignores User and Group and runs
# everything as that user. Needs the packages of scripts/setup-deps.sh.
#
# A queue added by a test with the same device URI (lpstat -v "$CUPS_PDF_QUEUE")
# writes into the same folder.

_cups_write_config() {
    local dir=$1
    mkdir -p "$dir/etc/ppd" "$dir/spool/tmp" "$dir/cache" "$dir/state" "$dir/log"
    # The backend reaches its temporary folder and the job's file through here.
    chmod 755 "$dir"
    cat >"$dir/etc/cups-files.conf" <<EOF
ServerRoot $dir/etc
RequestRoot $dir/spool
TempDir $dir/spool/tmp
CacheDir $dir/cache
StateDir $dir/state
ErrorLog $dir/log/error_log
AccessLog $dir/log/access_log
PageLog $dir/log/page_log
ServerBin $CUPS_TMP/serverbin
DataDir /usr/share/cups
User lp
Group lp
SystemGroup root
LogFileGroup root
FileDevice No
EOF
    # Only the private socket: no network port, no browsing, no sharing.
    # Whoever can reach the socket may do anything, which is what the tests need.
    # A job that fails is dropped rather than stopping the queue for the tests after it.
    cat >"$dir/etc/cupsd.conf" <<EOF
Listen $dir/cups.sock
Browsing No
BrowseLocalProtocols none
DefaultShared No
DefaultAuthType None
DefaultEncryption Never
WebInterface No
LogLevel warn
MaxJobs 0
PreserveJobHistory No
ErrorPolicy abort-job
<Location />
  Order allow,deny
  Allow all
</Location>
<Policy default>
  <Limit All>
    Order deny,allow
  </Limit>
</Policy>
EOF
}

# Starts cupsd on the configuration in $1 and waits until it answers;
# leaves its pid in _CUPS_LAUNCHED.
_cups_launch() {
    local dir=$1 timeout=${CUPS_START_TIMEOUT:-20} pid i
    _cups_write_config "$dir"
    "$CUPS_TMP/cupsd" -f -c "$dir/etc/cupsd.conf" -s "$dir/etc/cups-files.conf" \
        >"$dir/log/cupsd.out" 2>&1 &
    pid=$!
    for i in $(seq 1 $((timeout * 10))); do
        if grep -q 'is running' <<<"$(lpstat -h "$dir/cups.sock" -r 2>/dev/null)"; then
            _CUPS_LAUNCHED=$pid
            return 0
        fi
        if ! kill -0 "$pid" 2>/dev/null; then
            echo "cups: the scheduler in $dir exited at start:" >&2
            cat "$dir/log/cupsd.out" "$dir/log/error_log" 2>/dev/null | tail -n 20 >&2
            return 1
        fi
        sleep 0.1
    done
    echo "cups: the scheduler in $dir did not answer within ${timeout}s:" >&2
    tail -n 20 "$dir/log/error_log" 2>/dev/null >&2
    kill "$pid" 2>/dev/null || true
    return 1
}

# The backend of the PDF queue. cupsd calls it with: job-id user title
# copies options [file], the device URI "pdffolder:FOLDER" in DEVICE_URI and
# its own temporary folder in TMPDIR. A raw queue hands it the document
# unfiltered, so the folder gets what the program printed. With a file
# argument the backend makes the copies itself, as a printer would: the
# pages repeated, collated when asked.
_cups_write_backend() {
    cat >"$1" <<'EOF'
#!/bin/sh
if [ $# -eq 0 ]; then
    echo 'direct pdffolder "Unknown" "Keeps each job as a file in a folder"'
    exit 0
fi
if [ $# -lt 5 ]; then
    echo "Usage: pdffolder job-id user title copies options [file]" >&2
    exit 1
fi
job=$1 title=$3 copies=$4 options=$5
out=${DEVICE_URI#pdffolder:}
if [ ! -d "$out" ]; then
    echo "ERROR: no folder $out" >&2
    exit 1
fi
# Written next to the folder first (TMPDIR is on the same file system), then
# renamed into it, so a file in the folder is always a complete job.
work=$(mktemp -d "${TMPDIR:-/tmp}/pdffolder.XXXXXX") || exit 1
trap 'rm -rf "$work"' EXIT
if [ $# -ge 6 ]; then
    cp "$6" "$work/doc" || exit 1
else
    cat >"$work/doc" || exit 1
    copies=1 # a filter before this backend made them
fi
name=$(printf '%s' "$title" | tr -c 'A-Za-z0-9._-' '_' | cut -c1-120)
if [ "$(head -c 5 "$work/doc")" = "%PDF-" ]; then
    name=${name:-untitled}-job$job.pdf
    case $copies in '' | *[!0-9]* | 0) copies=1 ;; esac
    if [ "$copies" -gt 1 ]; then
        # Collated: 1 2 1 2; otherwise 1 1 2 2.
        set --
        case " $(printf '%s' "$options" | tr 'A-Z' 'a-z') " in
        *" collate "* | *" collate=true "* | *"=separate-documents-collated-copies "*)
            i=0
            while [ $i -lt "$copies" ]; do set -- "$@" "$work/doc"; i=$((i + 1)); done
            ;;
        *)
            pdfseparate "$work/doc" "$work/page-%06d.pdf" || exit 1
            for page in "$work"/page-*.pdf; do
                i=0
                while [ $i -lt "$copies" ]; do set -- "$@" "$page"; i=$((i + 1)); done
            done
            ;;
        esac
        pdfunite "$@" "$work/copies" || exit 1
        mv -f "$work/copies" "$work/doc"
    fi
else
    name=${name:-untitled}-job$job.prn # not a PDF: kept as it came
fi
chmod 644 "$work/doc"
mv -f "$work/doc" "$out/$name" || exit 1
echo "INFO: job $job in $out/$name" >&2
exit 0
EOF
    chmod 755 "$1"
}

# AppArmor (on by default in Debian) confines /usr/sbin/cupsd to the
# system's own folders and settings files. A copy at another path is not
# confined, so the private scheduler can keep everything in its temporary
# folder; the filters are the system's own.
_cups_private_programs() {
    local bin=$CUPS_TMP/serverbin sub
    mkdir -p "$bin/backend"
    chmod 755 "$bin" "$bin/backend" # whatever the umask: lp runs the backend
    for sub in cgi-bin daemon driver filter monitor notifier; do
        ln -s "/usr/lib/cups/$sub" "$bin/$sub"
    done
    _cups_write_backend "$bin/backend/pdffolder"
    install -m 755 "$(command -v cupsd)" "$CUPS_TMP/cupsd"
}

cups_start() {
    local tool
    # Debian installs the scheduler and the queue tools (cupsd, lpadmin,
    # cupsaccept, cupsreject, cupsdisable) in /usr/sbin, which is not on an
    # ordinary user's PATH; the tests that call them get it from here.
    case ":$PATH:" in
    *:/usr/sbin:*) ;;
    *) export PATH=$PATH:/usr/sbin ;;
    esac
    for tool in cupsd lpadmin lpstat pdfunite pdfseparate; do
        if ! command -v "$tool" >/dev/null; then
            echo "cups: $tool is missing; run scripts/setup-deps.sh" >&2
            return 1
        fi
    done
    # In /tmp, not TMPDIR: lp must reach it, and socket paths must stay short.
    CUPS_TMP=$(mktemp -d /tmp/order-cups.XXXXXX)
    # As root the backend runs as lp: it must reach its folder and write there.
    chmod 755 "$CUPS_TMP"
    mkdir -p "$CUPS_TMP/pdf"
    if [ "$(id -u)" -eq 0 ]; then chown lp:lp "$CUPS_TMP/pdf"; fi

    _cups_private_programs
    _cups_launch "$CUPS_TMP/main" || { cups_stop; return 1; }
    CUPS_MAIN_PID=$_CUPS_LAUNCHED
    _cups_launch "$CUPS_TMP/empty" || { cups_stop; return 1; }
    CUPS_EMPTY_PID=$_CUPS_LAUNCHED

    CUPS_PDF_QUEUE="orderpdf$$_${RANDOM}"
    local sock=$CUPS_TMP/main/cups.sock
    # lpadmin warns that raw queues are deprecated; keep that out of sight.
    if ! lpadmin -h "$sock" -p "$CUPS_PDF_QUEUE" -E -v "pdffolder:$CUPS_TMP/pdf" -m raw \
        2>"$CUPS_TMP/lpadmin.out" ||
        ! lpadmin -h "$sock" -d "$CUPS_PDF_QUEUE" 2>>"$CUPS_TMP/lpadmin.out"; then
        echo "cups: could not set up the PDF queue:" >&2
        cat "$CUPS_TMP/lpadmin.out" >&2
        cups_stop
        return 1
    fi

    # Clients pick the private scheduler and its default, not a user's choice.
    unset LPDEST PRINTER
    export CUPS_SERVER=$sock
    export CUPS_SERVER_EMPTY=$CUPS_TMP/empty/cups.sock
    export CUPS_PDF_OUT=$CUPS_TMP/pdf
    export CUPS_PDF_QUEUE
    echo "cups: private scheduler on $CUPS_SERVER (default printer $CUPS_PDF_QUEUE," \
        "PDFs in $CUPS_PDF_OUT); an empty one on $CUPS_SERVER_EMPTY"
}

cups_stop() {
    local pid
    for pid in ${CUPS_MAIN_PID:-} ${CUPS_EMPTY_PID:-}; do
        kill "$pid" 2>/dev/null || true
        wait "$pid" 2>/dev/null || true
    done
    [ -n "${CUPS_TMP:-}" ] && rm -rf "$CUPS_TMP"
    [ -n "${CUPS_MAIN_PID:-}" ] && echo "cups: stopped"
    unset CUPS_MAIN_PID CUPS_EMPTY_PID CUPS_TMP
    unset CUPS_SERVER CUPS_SERVER_EMPTY CUPS_PDF_OUT CUPS_PDF_QUEUE
}
