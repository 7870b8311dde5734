#!/usr/bin/env bash
# zonmere-lookup on files of a million codes, beside two yardsticks timed in
# the same run: moving the same bytes (cat the input to /dev/null, cat an
# output of the same size into a file) and a mawk hash join over the tool's
# own answers for all 100,000 codes. Three generated inputs of 1,000,000
# lines: codes drawn uniformly from 00000-99999, listed codes only, and
# uniform codes of which 10% are malformed. Everything runs pinned to one
# core (BENCH_CPU, default 1); each figure is the median of 5 runs, in CPU
# time (user + system) and in wall-clock time. Prints lines per second and
# both ratios, and with strace installed the number of write calls the tool
# makes on the uniform input.
#
#   bash bench/zonmere_lookup_bench.sh [path/to/zonmere-lookup]
#
# The tool defaults to build/tools/zonmere-lookup; needs mawk and Debian's
# python3 (scripts/setup-deps.sh installs both). Takes about a minute.
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
tool=$(realpath "${1:-$root/build/tools/zonmere-lookup}")
cpu=${BENCH_CPU:-1}
for need in "$tool" mawk /usr/bin/python3; do
    if ! command -v "$need" >/dev/null; then
        echo "zonmere_lookup_bench: $need not found (build the tool; bash scripts/setup-deps.sh)" >&2
        exit 1
    fi
done

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

taskset -c "$cpu" /usr/bin/python3 - "$tool" "$work" "$cpu" <<'PY'
import os
import random
import shutil
import statistics
import subprocess
import sys
import time

tool, work, cpu = sys.argv[1:4]
kLines = 1_000_000
kRepetitions = 5
path = lambda name: os.path.join(work, name)

# The tool's own answers for every code: the join's table, and the list of
# listed codes.
with open(path('all.txt'), 'w') as f:
    f.write(''.join('%05d\n' % i for i in range(100000)))
with open(path('all.txt')) as src, open(path('answers.tsv'), 'w') as dst:
    subprocess.run([tool], stdin=src, stdout=dst, check=True)
with open(path('answers.tsv')) as f:
    listed = [line.split('\t')[0] for line in f if not line.endswith('\tnot listed\n')]

rng = random.Random(2026)
def malformed():
    # Typed in wrong: a letter in place of a digit, a code cut short, a
    # placeholder. Each one fails in the library's conversion.
    kind = rng.randrange(10)
    if kind < 7:
        code = list('%05d' % rng.randrange(100000))
        code[rng.randrange(5)] = rng.choice('ABCDEFGHIJKLMNOPQRSTUVWXYZ')
        return ''.join(code)
    if kind < 9:
        return str(rng.randrange(100))
    return rng.choice(['N/A', 'none', '?', 'ZIP', 'unknown'])

inputs = {
    'uniform 00000-99999': lambda: '%05d' % rng.randrange(100000),
    'listed codes only': lambda: rng.choice(listed),
    '10% malformed': lambda: malformed() if rng.randrange(10) == 0 else '%05d' % rng.randrange(100000),
}
files = {}
for i, (name, draw) in enumerate(inputs.items()):
    files[name] = path('in%d.txt' % i)
    with open(files[name], 'w') as f:
        f.write(''.join(draw() + '\n' for _ in range(kLines)))

# Wall-clock and CPU (user + system) seconds of one run; the output files
# are opened (and emptied) before the clock starts.
def timed(argv, stdin, stdout, stderr=os.devnull):
    with open(stdin, 'rb') as i, open(stdout, 'wb') as o, open(stderr, 'wb') as e:
        start = time.perf_counter()
        child = subprocess.Popen(argv, stdin=i, stdout=o, stderr=e)
        _, status, usage = os.wait4(child.pid, 0)
        wall = time.perf_counter() - start
        child.returncode = os.waitstatus_to_exitcode(status)
        return wall, usage.ru_utime + usage.ru_stime

join = ('NR == FNR { answer[$1] = $2; next }\n'
        '$1 in answer { print $1 "\\t" answer[$1]; next }\n'
        '{ print $0 ": not a ZIP code" > "/dev/stderr" }')

def run(name):
    src = files[name]
    runs = {'tool': [], 'move': [], 'mawk': []}
    for rep in range(kRepetitions + 1):  # the first round warms the caches
        tool_time = timed([tool], src, path('tool.out'), path('tool.err'))
        cat_in = timed(['cat', src], src, os.devnull)
        cat_out = timed(['cat', path('tool.out')], os.devnull, path('copy.out'))
        mawk_time = timed(['mawk', '-F\t', join, path('answers.tsv'), src], os.devnull,
                          path('mawk.out'), path('mawk.err'))
        if rep > 0:
            runs['tool'].append(tool_time)
            runs['move'].append(tuple(a + b for a, b in zip(cat_in, cat_out)))
            runs['mawk'].append(mawk_time)
    with open(path('tool.out'), 'rb') as a, open(path('mawk.out'), 'rb') as b:
        agree = a.read() == b.read()
    # [clock][command]: 0 wall, 1 CPU
    return [{k: statistics.median(r[c] for r in v) for k, v in runs.items()} for c in (0, 1)], agree

results = {name: run(name) for name in inputs}
print('zonmere-lookup, %d lines per input, pinned to CPU %s, medians of %d runs' %
      (kLines, cpu, kRepetitions))
for clock, title in ((1, 'CPU time (user + system) of each command'),
                     (0, 'Wall-clock time (the same on an idle machine; a busy one inflates it)')):
    print('\n' + title)
    print('%-22s%12s%11s%14s%12s%13s%15s' % ('input', 'lines/s', 'tool', 'moving bytes',
                                             'mawk join', 'mawk / tool', 'tool / moving'))
    for name, (m, agree) in results.items():
        m = m[clock]
        print('%-22s%12s%8.1f ms%11.1f ms%9.1f ms%12.1fx%14.1fx%s' %
              (name, '{:,.0f}'.format(kLines / m['tool']), m['tool'] * 1e3, m['move'] * 1e3,
               m['mawk'] * 1e3, m['mawk'] / m['tool'], m['tool'] / m['move'],
               '' if agree else '   (answers differ from the join!)'))
print('target: mawk / tool >= 5 on each input; tool / moving shows what the plain loop costs')

if shutil.which('strace'):
    trace = path('strace.txt')
    with open(files['uniform 00000-99999'], 'rb') as i, open(path('tool.out'), 'wb') as o:
        subprocess.run(['strace', '-c', '-e', 'trace=write', '-o', trace, tool],
                       stdin=i, stdout=o, check=True)
    with open(trace) as f:
        calls = [l.split() for l in f if l.rstrip().endswith(' write')]
    print('write calls on the uniform input: %s' % (calls[0][3] if calls else '?'))
else:
    print('write calls: strace not installed')
PY
