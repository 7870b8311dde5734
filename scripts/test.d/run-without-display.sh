#!/usr/bin/env bash
# scripts/run.sh without a usable display stops at once with a hint, before
# it installs or builds anything: stand-ins for the installing and building
# tools note any call.
set -euo pipefail
cd "$(dirname "$0")/../.."
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir "$work/bin"
for tool in apt-get sudo dpkg-query cmake ninja; do
    printf '#!/bin/sh\necho "%s $*" >>"%s/calls"\nexit 1\n' "$tool" "$work" >"$work/bin/$tool"
    chmod +x "$work/bin/$tool"
done

failures=0
# case | environment | what the message must say
while IFS='|' read -r name environment expected; do
    status=0
    env -u DISPLAY -u WAYLAND_DISPLAY PATH="$work/bin:$PATH" $environment \
        bash scripts/run.sh >"$work/out" 2>&1 || status=$?
    if [ "$status" -eq 0 ] || ! grep -qF "$expected" "$work/out" || [ -s "$work/calls" ]; then
        echo "run-without-display: FAILED ($name): exit $status, said:"
        cat "$work/out"
        [ -s "$work/calls" ] && echo "and called:" && head -n 3 "$work/calls"
        failures=$((failures + 1))
    fi
    rm -f "$work/calls"
done <<'EOF'
no display set||xvfb-run -a bash scripts/run.sh
an X display nobody serves|DISPLAY=:1987|cannot reach the X display ":1987"
EOF

if [ "$failures" -ne 0 ]; then exit 1; fi
echo "run-without-display: no display and an X display nobody serves both stop run.sh before installing or building"
