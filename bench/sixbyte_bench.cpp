// Cost of the two conversions of the six-byte real on one core: each run
// converts a block of 4096 values (random signs, exponents and fraction
// bits, so the rounding bit is unpredictable) and reports the time per value.
// Each conversion is timed inline, as callers get it, and called out of line
// (what a call costs), beside the floors: copying an 80-bit value, and
// passing one to an out-of-line call that stores it.
#include <benchmark/benchmark.h>

#include <random>
#include <vector>

#include "SixByteReal.h"

namespace {

constexpr std::size_t kBlock = 4096;

std::vector<long double> sampleValues() {
    std::mt19937_64 rng(42);
    std::uniform_real_distribution<double> dist(-1e6, 1e6);
    std::vector<long double> v(kBlock);
    for (auto& x : v)
        x = static_cast<long double>(dist(rng)) / 3.0L;
    return v;
}

[[gnu::noinline]] void extendedToSixByteCalled(long double x, SixByteReal& r) {
    ExtendedToSixByte(x, r);
}

[[gnu::noinline]] long double sixByteToExtendedCalled(const SixByteReal& r) {
    return SixByteToExtended(r);
}

// The conversion is a template argument, so the inline one is inlined into
// the loop and the called one stays a call.
template <void (*convert)(long double, SixByteReal&)>
void BM_ExtendedToSixByte(benchmark::State& state) {
    const auto values = sampleValues();
    std::vector<SixByteReal> out(kBlock);
    for (auto _ : state) {
        for (std::size_t i = 0; i < kBlock; ++i)
            convert(values[i], out[i]);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * kBlock));
}
BENCHMARK_TEMPLATE(BM_ExtendedToSixByte, ExtendedToSixByte)->Name("BM_ExtendedToSixByte");
BENCHMARK_TEMPLATE(BM_ExtendedToSixByte, extendedToSixByteCalled)
    ->Name("BM_ExtendedToSixByteCalled");

template <long double (*convert)(const SixByteReal&)>
void BM_SixByteToExtended(benchmark::State& state) {
    const auto values = sampleValues();
    std::vector<SixByteReal> reals(kBlock);
    for (std::size_t k = 0; k < kBlock; ++k)
        ExtendedToSixByte(values[k], reals[k]);
    std::vector<long double> out(kBlock);
    for (auto _ : state) {
        for (std::size_t i = 0; i < kBlock; ++i)
            out[i] = convert(reals[i]);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * kBlock));
}
BENCHMARK_TEMPLATE(BM_SixByteToExtended, SixByteToExtended)->Name("BM_SixByteToExtended");
BENCHMARK_TEMPLATE(BM_SixByteToExtended, sixByteToExtendedCalled)
    ->Name("BM_SixByteToExtendedCalled");

// Floor for the inline conversions: reading one 80-bit value and storing it.
void BM_CopyExtended(benchmark::State& state) {
    const auto values = sampleValues();
    std::vector<long double> out(kBlock);
    for (auto _ : state) {
        for (std::size_t i = 0; i < kBlock; ++i) {
            long double x = values[i];
#if SIXBYTE_X87_EXTENDED
            asm volatile("" : "+t"(x)); // through the x87 stack, not a block copy
#else
            benchmark::DoNotOptimize(x);
#endif
            out[i] = x;
        }
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * kBlock));
}
BENCHMARK(BM_CopyExtended);

// Floor for the calls: an out-of-line call that takes a long double by value
// and stores it. On x86-64 the value crosses the call through x87 loads and
// stores in memory, which both conversions pay too.
[[gnu::noinline]] void storeExtended(long double x, long double& out) {
    out = x;
}

void BM_PassExtendedByValue(benchmark::State& state) {
    const auto values = sampleValues();
    std::vector<long double> out(kBlock);
    for (auto _ : state) {
        for (std::size_t i = 0; i < kBlock; ++i)
            storeExtended(values[i], out[i]);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * kBlock));
}
BENCHMARK(BM_PassExtendedByValue);

} // namespace
