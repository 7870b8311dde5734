// Recomputing the order window's total on each tick (bench_order_start
// measures the program's start).
#include "Register.h"
#include "platform/Application.h"

#include <benchmark/benchmark.h>

namespace {

// Recomputing the total by itself.
void BM_GetCost(benchmark::State& state) {
    TfrmRegister form;
    form.create();
    form.ui.cbReport->setChecked(true);
    form.ui.CBMap->setChecked(true);
    for (auto _ : state) {
        form.GetCost();
    }
    benchmark::DoNotOptimize(form.ui.PnlPrice->caption());
}
BENCHMARK(BM_GetCost);

// A tick of an add-on box, from its click signal through the wired handler.
void BM_AddOnTick(benchmark::State& state) {
    TfrmRegister form;
    form.create();
    for (auto _ : state) {
        form.ui.cbEvent->click();
    }
}
BENCHMARK(BM_AddOnTick);

} // namespace

int main(int argc, char** argv) {
    // The window is never shown: no display needed.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    platform::Application app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
