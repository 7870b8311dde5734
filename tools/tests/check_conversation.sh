#!/usr/bin/env bash
# zonmere-lookup at the other end of a pipe, as a program talks to it: one
# code written, its answer read (CR LF ends in, LF ends out), then the next;
# a bad code's report comes on stderr. Each answer must come while the tool
# waits for more input, not only when the input ends. For a build whose
# program runs under an emulator, which is given first.
#   check_conversation.sh [EMULATOR...] PROGRAM
set -uo pipefail
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkfifo "$work/err"
exec 3<>"$work/err" # kept open both ways, so neither side blocks on open
coproc tool { "$@" 2>&3; }
failures=0
ask() { # text, line expected on stdout, line expected on stderr
    local got="" err=""
    printf '%s\r\n' "$1" >&"${tool[1]}"
    if [ -n "$2" ]; then
        IFS= read -r -t 60 got <&"${tool[0]}"
        [ "$got" = "$2" ] || { echo "'$1': got '${got//$'\r'/\\r}', expected '$2'"; failures=$((failures + 1)); }
    fi
    if [ -n "$3" ]; then
        IFS= read -r -t 60 err <&3
        [ "$err" = "$3" ] || { echo "'$1': stderr '${err//$'\r'/\\r}', expected '$3'"; failures=$((failures + 1)); }
    fi
}
ask 00401 $'00401\t41.138069' ""
ask ABCDE "" "ABCDE: 'CDE' is not a valid integer value"
ask 99950 $'99950\t56.003664' ""
ask 00606 $'00606\tlisted without a position' ""
ask 99951 $'99951\tnot listed' ""
exec {tool[1]}>&-
wait "$tool_PID"
status=$?
[ "$status" = 1 ] || { echo "exit status $status, expected 1 (a bad code)"; failures=$((failures + 1)); }
[ "$failures" = 0 ] && echo "conversation: 5 codes answered one at a time"
[ "$failures" = 0 ]
