#!/usr/bin/env bash
# The JavaScript yardstick for bench_zonmere: the npm package zipcodes 8.0.0
# (the first source of the ZIP data) looking up the same 100,000 codes, all of
# them in shuffled order, each answer's latitude read like NuGetLat's. Prints
# ns per lookup for 5 repetitions and their median; then the same in code
# order, the package's best case (its table is walked in the order it was
# built). Fetches the package into a
# temporary folder; needs node and npm. Run it pinned like the benchmarks:
#
#   taskset -c 1 bash scripts/bench-zipcodes-npm.sh
set -euo pipefail

package=zipcodes@8.0.0

source "$(dirname "$0")/lib/npm.sh"
npm_unpack bench-zipcodes-npm "$package"

node - "$package" <<'JS'
const zipcodes = require('./zipcodes/package');
const kCodes = 100000;
const kRepetitions = 5;
const kRoundsPerRepetition = 50; // 5 million lookups, about a tenth of a second

// All codes as five-digit texts, shuffled with a fixed seed.
const codes = [];
for (let i = 0; i < kCodes; ++i)
    codes.push(String(i).padStart(5, '0'));
let seed = 2026;
const random = () => {
    seed = (seed * 1103515245 + 12345) % 2147483648;
    return seed / 2147483648;
};
for (let i = kCodes - 1; i > 0; --i) {
    const j = Math.floor(random() * (i + 1));
    [codes[i], codes[j]] = [codes[j], codes[i]];
}

// Like NuGetLat: the latitude, -1 for a code that is not listed.
function round(list) {
    let sum = 0;
    for (let i = 0; i < kCodes; ++i) {
        const entry = zipcodes.lookup(list[i]);
        sum += entry === undefined ? -1 : entry.latitude;
    }
    return sum;
}

const median = (v) => [...v].sort((a, b) => a - b)[v.length >> 1];
const row = (name, w, c) => console.log(`${name.padEnd(36)}${w.toFixed(2).padStart(8)} ns` +
                                        `${c.toFixed(2).padStart(12)} ns`);
let check = 0;
// Wall-clock time and the process's CPU time, as Google Benchmark reports them.
function run(name, list) {
    for (let r = 0; r < 20; ++r) // let the compiler settle first
        check += round(list);
    const wall = [], cpu = [];
    for (let rep = 0; rep < kRepetitions; ++rep) {
        const start = process.hrtime.bigint();
        const startCpu = process.cpuUsage();
        for (let r = 0; r < kRoundsPerRepetition; ++r)
            check += round(list);
        const used = process.cpuUsage(startCpu);
        const lookups = kRoundsPerRepetition * kCodes;
        wall.push(Number(process.hrtime.bigint() - start) / lookups);
        cpu.push(((used.user + used.system) * 1000) / lookups);
    }
    for (let rep = 0; rep < kRepetitions; ++rep)
        row(name, wall[rep], cpu[rep]);
    row(name + '_median', median(wall), median(cpu));
}

console.log(`${'Lookup'.padEnd(36)}${'Time'.padStart(11)}${'CPU'.padStart(15)}`);
run('BM_ZipcodesLookup', codes);
run('BM_ZipcodesLookupInCodeOrder', [...codes].sort());
console.log(`(${process.argv[2]}, node ${process.version}, ${kCodes} codes;` +
            ` checksum ${check.toFixed(0)})`);
JS
