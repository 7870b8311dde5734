// Cost of the two conversions of the six-byte real on one core.
#include <benchmark/benchmark.h>

#include <random>
#include <vector>

#include "SixByteReal.h"

namespace {

std::vector<long double> sampleValues() {
    std::mt19937_64 rng(42);
    std::uniform_real_distribution<double> dist(-1e6, 1e6);
    std::vector<long double> v(4096);
    for (auto& x : v)
        x = static_cast<long double>(dist(rng)) / 3.0L;
    return v;
}

void BM_ExtendedToSixByte(benchmark::State& state) {
    const auto values = sampleValues();
    SixByteReal r{};
    std::size_t i = 0;
    for (auto _ : state) {
        ExtendedToSixByte(values[i++ & 4095], r);
        benchmark::DoNotOptimize(r);
    }
}
BENCHMARK(BM_ExtendedToSixByte);

void BM_SixByteToExtended(benchmark::State& state) {
    const auto values = sampleValues();
    std::vector<SixByteReal> reals(values.size());
    for (std::size_t k = 0; k < values.size(); ++k)
        ExtendedToSixByte(values[k], reals[k]);
    std::size_t i = 0;
    for (auto _ : state) {
        long double x = SixByteToExtended(reals[i++ & 4095]);
        benchmark::DoNotOptimize(x);
    }
}
BENCHMARK(BM_SixByteToExtended);

} // namespace
