# Sourced by the scripts that count tests. The test command, CI and the
# Debian 13 root each end with one line "N passed, N failed" (summaryLine);
# CTest ends with "P% tests passed, F tests failed out of T". readCounts
# reads either from a log.

summaryLine() { # passed failed
    echo "$1 passed, $2 failed"
}

# Sets countPassed and countFailed from the log's last summary line (with
# --ctest, CTest's); fails when there is none.
readCounts() { # [--ctest] log
    local pattern='^([0-9]+) passed, ([0-9]+) failed$' line
    if [ "$1" = --ctest ]; then
        pattern='^[0-9]+% tests passed, ([0-9]+) tests? failed out of ([0-9]+)$'
        shift
    fi
    line=$(grep -E "$pattern" "$1" | tail -n 1 || true)
    [[ $line =~ $pattern ]] || return 1
    if [[ $line == *%* ]]; then
        countFailed=${BASH_REMATCH[1]} countPassed=$((BASH_REMATCH[2] - BASH_REMATCH[1]))
    else
        countPassed=${BASH_REMATCH[1]} countFailed=${BASH_REMATCH[2]}
    fi
}
