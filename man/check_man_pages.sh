#!/usr/bin/env bash
# Each page renders with man -l without a groff warning (lintian's check)
# and has a NAME line that whatis/apropos can index.
# Usage: check_man_pages.sh PAGE...
set -euo pipefail
status=0
for page in "$@"; do
  warnings=$(LC_ALL=C.UTF-8 MANROFFSEQ='' MANWIDTH=80 \
             man --warnings -E UTF-8 -l -Tutf8 -Z "$page" 2>&1 >/dev/null)
  if [ -n "$warnings" ]; then
    echo "FAIL: $page: $warnings" >&2
    status=1
  fi
  name=$(basename "$page")
  if ! lexgrog "$page" | grep -qE "\"${name%.*} - .+\"$"; then
    echo "FAIL: $page: no whatis entry: $(lexgrog "$page")" >&2
    status=1
  fi
  text=$(MANWIDTH=80 man -l "$page" 2>/dev/null)
  for heading in NAME SYNOPSIS DESCRIPTION "SEE ALSO"; do
    grep -qx "$heading" <<<"$text" || { echo "FAIL: $page: no $heading section" >&2; status=1; }
  done
done
[ $status -eq 0 ] && echo "man pages OK: $*"
exit $status
