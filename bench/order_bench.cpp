// Recomputing the order window's total on each tick, and writing the order
// document from a filled window to a file (bench_order_start measures the
// program's start).
#include "Register.h"
#include "platform/Application.h"
#include "platform/TextOutput.h"

#include <QDir>
#include <QFile>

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

// The whole order document, paid by card with all six add-ons (59 lines),
// from opening the file to the file closed.
void BM_OrderDocumentToFile(benchmark::State& state) {
    TfrmRegister form;
    form.create();
    for (QLineEdit* edit : form.findChildren<QLineEdit*>()) {
        edit->setText(QString::fromUtf8("Ren\u00E9 M\u00FCller, 12 Main Street"));
    }
    form.ui.CBAll->click();
    const QString path = QDir::temp().filePath("bench-order-document.txt");
    orderOutput().assignFile(path);
    for (auto _ : state) {
        orderOutput().rewrite();
        form.DoUSAorderForm();
    }
    QFile::remove(path);
}
BENCHMARK(BM_OrderDocumentToFile);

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
