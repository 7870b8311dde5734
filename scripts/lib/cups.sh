# Sourced by the test script: private print schedulers for the printing tests,
# so the tests never see or touch the machine's own printers and queues.
#
# cups_start starts two schedulers (cupsd), each with its own configuration,
# spool, logs and a local socket under one temporary folder:
#   - one whose default printer is a cups-pdf queue. Exports CUPS_SERVER (the
#     socket; libcups, Qt's print support, lp and lpstat all follow it),
#     CUPS_PDF_QUEUE (the queue's name) and CUPS_PDF_OUT (the folder where each
#     job appears as a PDF whose name holds the job's title, moved there only
#     once complete, so a test may read any file it finds there);
#   - one with no printer at all, for the "no default printer" case. Exports
#     CUPS_SERVER_EMPTY: a test points CUPS_SERVER there in a fresh process.
# cups_stop ends both and removes everything cups_start made.
# Needs root (cupsd runs the cups-pdf backend as root) and the packages of
# scripts/setup-deps.sh.

_cups_write_config() {
    local dir=$1
    mkdir -p "$dir/etc/ppd" "$dir/spool/tmp" "$dir/cache" "$dir/state" "$dir/log"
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
        if lpstat -h "$dir/cups.sock" -r 2>/dev/null | grep -q 'is running'; then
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

# AppArmor (on by default in Debian) confines /usr/sbin/cupsd and the
# cups-pdf backend to the system's own folders and settings files. Copies at
# other paths are not confined, so the private scheduler can keep everything
# in its temporary folder; the filters are the system's own.
_cups_private_programs() {
    local bin=$CUPS_TMP/serverbin sub
    mkdir -p "$bin/backend"
    for sub in cgi-bin daemon driver filter monitor notifier; do
        ln -s "/usr/lib/cups/$sub" "$bin/$sub"
    done
    # cupsd runs a backend as root only when it is private to root.
    install -m 700 /usr/lib/cups/backend/cups-pdf "$bin/backend/cups-pdf"
    install -m 755 "$(command -v cupsd)" "$CUPS_TMP/cupsd"
}

# cups-pdf reads its settings from /etc/cups/cups-pdf-<suffix>.conf, where the
# suffix comes from the queue's device URI; that path is built into the
# backend. Each run uses a name of its own, so concurrent runs and the
# machine's own cups-pdf queue keep their settings.
_cups_pdf_conf() { echo "/etc/cups/cups-pdf-$1.conf"; }

# Settings files left behind by runs that were killed.
_cups_remove_stale() {
    local f pid
    for f in /etc/cups/cups-pdf-orderpdf*.conf; do
        [ -e "$f" ] || continue
        pid=${f##*/cups-pdf-orderpdf}
        pid=${pid%%_*}
        if [ -n "$pid" ] && ! kill -0 "$pid" 2>/dev/null; then rm -f "$f"; fi
    done
}

cups_start() {
    if [ "$(id -u)" -ne 0 ]; then
        echo "cups: the private scheduler needs root (its cups-pdf backend runs as root)" >&2
        return 1
    fi
    local ppd=/usr/share/ppd/cups-pdf/CUPS-PDF_opt.ppd
    if ! command -v cupsd >/dev/null || [ ! -x /usr/lib/cups/backend/cups-pdf ] || [ ! -f "$ppd" ]; then
        echo "cups: cupsd or cups-pdf is missing; run scripts/setup-deps.sh" >&2
        return 1
    fi
    _cups_remove_stale
    CUPS_TMP=$(mktemp -d /tmp/order-cups.XXXXXX)
    # Filters run as lp and must reach the spool inside.
    chmod 755 "$CUPS_TMP"
    mkdir -p "$CUPS_TMP/pdf" "$CUPS_TMP/pdf-work" "$CUPS_TMP/pdf-spool"

    _cups_private_programs
    _cups_launch "$CUPS_TMP/main" || { cups_stop; return 1; }
    CUPS_MAIN_PID=$_CUPS_LAUNCHED
    _cups_launch "$CUPS_TMP/empty" || { cups_stop; return 1; }
    CUPS_EMPTY_PID=$_CUPS_LAUNCHED

    CUPS_PDF_QUEUE="orderpdf$$_${RANDOM}"
    CUPS_PDF_CONF=$(_cups_pdf_conf "$CUPS_PDF_QUEUE")
    # gs writes the PDF in pdf-work; the hook moves it to pdf when complete.
    cat >"$CUPS_TMP/pdf-done.sh" <<EOF
#!/bin/sh
mv -f "\$1" "$CUPS_TMP/pdf/"
EOF
    chmod 755 "$CUPS_TMP/pdf-done.sh"
    cat >"$CUPS_PDF_CONF" <<EOF
Out $CUPS_TMP/pdf-work
AnonDirName $CUPS_TMP/pdf-work
Spool $CUPS_TMP/pdf-spool
GSTmp $CUPS_TMP/pdf-spool
Log $CUPS_TMP/main/log
Grp root
PostProcessing $CUPS_TMP/pdf-done.sh
EOF

    local sock=$CUPS_TMP/main/cups.sock
    # lpadmin warns that printer drivers are deprecated; keep that out of sight.
    # The job comes as PDF and goes through PostScript to cups-pdf; Cairo's
    # renderer keeps its fonts as fonts (with Ghostscript's they become
    # Type 3 glyphs that no longer read as text).
    if ! lpadmin -h "$sock" -p "$CUPS_PDF_QUEUE" -E -v "cups-pdf:/$CUPS_PDF_QUEUE" -P "$ppd" \
        -o pdftops-renderer-default=pdftocairo 2>"$CUPS_TMP/lpadmin.out" ||
        ! lpadmin -h "$sock" -d "$CUPS_PDF_QUEUE" 2>>"$CUPS_TMP/lpadmin.out"; then
        echo "cups: could not set up the cups-pdf queue:" >&2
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
    [ -n "${CUPS_PDF_CONF:-}" ] && rm -f "$CUPS_PDF_CONF"
    [ -n "${CUPS_TMP:-}" ] && rm -rf "$CUPS_TMP"
    [ -n "${CUPS_MAIN_PID:-}" ] && echo "cups: stopped"
    unset CUPS_MAIN_PID CUPS_EMPTY_PID CUPS_PDF_CONF CUPS_TMP
    unset CUPS_SERVER CUPS_SERVER_EMPTY CUPS_PDF_OUT CUPS_PDF_QUEUE
}
