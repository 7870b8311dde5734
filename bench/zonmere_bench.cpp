// NuGetLat as callers pay for it: through dlopen()/dlsym(), over all 100,000
// codes in shuffled order, with owned texts (counted) and constant ones,
// beside the floor of the same loop calling an export that does nothing
// (zonmere_floor.cpp). Also counts heap allocations per call and times
// loading the library.
#include <benchmark/benchmark.h>
#include <dlfcn.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <random>
#include <vector>

#include "Zonmere.h"

// Every malloc of the process, the library's included, goes through here.
extern "C" void* __libc_malloc(std::size_t size);
namespace {
std::atomic<long> gMallocs{0};
}
extern "C" void* malloc(std::size_t size) {
    gMallocs.fetch_add(1, std::memory_order_relaxed);
    return __libc_malloc(size);
}

namespace {

constexpr int kCodes = 100000;

void* openLibrary(const char* path = ZONMERE_LIBRARY) {
    void* handle = dlopen(path, RTLD_NOW | RTLD_LOCAL);
    if (!handle) {
        std::fprintf(stderr, "%s\n", dlerror());
        std::abort();
    }
    return handle;
}

std::vector<int> shuffledCodes() {
    std::vector<int> codes(kCodes);
    for (int i = 0; i < kCodes; ++i)
        codes[i] = i;
    std::shuffle(codes.begin(), codes.end(), std::mt19937(2026));
    return codes;
}

std::string zipText(int code) {
    char buf[8];
    std::snprintf(buf, sizeof buf, "%05d", code);
    return buf;
}

// Runs the export over `texts` in order, reporting time and allocations per call.
void runCalls(benchmark::State& state, const std::vector<const char*>& texts,
              const char* path = ZONMERE_LIBRARY, const char* symbol = zonmere::kNuGetLatSymbol) {
    void* library = openLibrary(path);
    const auto nuGetLat = reinterpret_cast<zonmere::NuGetLatFunction>(dlsym(library, symbol));
    std::size_t i = 0;
    const long before = gMallocs.load();
    for (auto _ : state) {
        benchmark::DoNotOptimize(nuGetLat(texts[i]));
        if (++i == texts.size())
            i = 0;
    }
    const long allocations = gMallocs.load() - before;
    dlclose(library);
    state.SetItemsProcessed(state.iterations());
    state.counters["allocs_per_call"] =
        static_cast<double>(allocations) / static_cast<double>(state.iterations());
}

void BM_NuGetLatOwnedTexts(benchmark::State& state) {
    std::vector<zonmere::CountedText> owned;
    std::vector<const char*> texts;
    for (int code : shuffledCodes())
        owned.emplace_back(zipText(code));
    for (const auto& t : owned)
        texts.push_back(t.get());
    runCalls(state, texts);
}
BENCHMARK(BM_NuGetLatOwnedTexts);

// Header, five characters and the NUL, as a compiler lays out constants.
struct Constant {
    zonmere::CountedTextHeader header{-1, 5};
    char chars[8] = {};
};

std::vector<const char*> constantTexts(std::vector<Constant>& constants) {
    constants.assign(kCodes, Constant{});
    std::vector<const char*> texts;
    const auto codes = shuffledCodes();
    for (int k = 0; k < kCodes; ++k) {
        std::memcpy(constants[k].chars, zipText(codes[k]).c_str(), 6);
        texts.push_back(constants[k].chars);
    }
    return texts;
}

void BM_NuGetLatConstantTexts(benchmark::State& state) {
    std::vector<Constant> constants;
    runCalls(state, constantTexts(constants));
}
BENCHMARK(BM_NuGetLatConstantTexts);

// The same loop over the same texts, calling an export that reads nothing.
void BM_ConstantExportFloor(benchmark::State& state) {
    std::vector<Constant> constants;
    runCalls(state, constantTexts(constants), FLOOR_LIBRARY, "ConstantLat");
}
BENCHMARK(BM_ConstantExportFloor);

// A full load and unload each time: the library must not stay mapped.
void BM_LoadLibrary(benchmark::State& state) {
    dlclose(openLibrary());
    if (dlopen(ZONMERE_LIBRARY, RTLD_NOW | RTLD_NOLOAD)) {
        state.SkipWithError("libZonmere.so stays loaded after dlclose()");
        return;
    }
    for (auto _ : state) {
        void* handle = openLibrary();
        benchmark::DoNotOptimize(dlsym(handle, zonmere::kNuGetLatSymbol));
        dlclose(handle);
    }
    state.counters["file_bytes"] = static_cast<double>(std::filesystem::file_size(ZONMERE_LIBRARY));
}
BENCHMARK(BM_LoadLibrary)->Unit(benchmark::kMicrosecond);

} // namespace
