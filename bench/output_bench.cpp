// Time to put a 60-line order document out: from opening the output to the
// file closed, and from opening the printer output to the job in the queue
// (closing hands the job to the scheduler, which has it queued on return).
//
// The printer case needs a scheduler; run it on the private one with its
// queue held, so no job is converted while timing:
//   bash -c 'source scripts/lib/cups.sh && cups_start && cupsdisable "$CUPS_PDF_QUEUE" &&
//            QT_QPA_PLATFORM=offscreen taskset -c 1 build/bench/bench_output
//            --benchmark_repetitions=5 --benchmark_report_aggregates_only=true; cups_stop'
#include "Printer.h"
#include "TextOutput.h"

#include <QApplication>
#include <QDir>
#include <QProcess>

#include <benchmark/benchmark.h>

namespace {

const QStringList& document() {
    static const QStringList lines = [] {
        QStringList l;
        for (int i = 0; i < 60; ++i) {
            l << QStringLiteral("   %1 %2")
                     .arg("Label:", -25)
                     .arg(QStringLiteral("Value %1").arg(i), -40);
        }
        return l;
    }();
    return lines;
}

void writeDocument(TextOutput& output) {
    output.rewrite();
    for (const QString& line : document()) {
        output.write(line);
        output.writeLine();
    }
    output.close();
}

void BM_DocumentToFile(benchmark::State& state) {
    TextOutput output;
    output.assignFile(QDir::temp().filePath("bench-order.txt"));
    for (auto _ : state) {
        writeDocument(output);
    }
    QFile::remove(QDir::temp().filePath("bench-order.txt"));
}
BENCHMARK(BM_DocumentToFile)->Unit(benchmark::kMicrosecond);

void BM_DocumentToPrinterQueue(benchmark::State& state) {
    if (qEnvironmentVariableIsEmpty("CUPS_SERVER")) {
        state.SkipWithError("CUPS_SERVER is not set: no scheduler to print to");
        return;
    }
    Printer printer;
    printer.canvasFont().setName("Courier");
    printer.canvasFont().setSize(12);
    printer.canvasFont().setPitch(FontPitch::Fixed);
    TextOutput output;
    output.assignPrinter(printer);
    for (auto _ : state) {
        writeDocument(output);
    }
    QProcess::execute("cancel", {"-a"});
}
BENCHMARK(BM_DocumentToPrinterQueue)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
