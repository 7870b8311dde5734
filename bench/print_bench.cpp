// Time from a click on "Print form" (a complete card order with two add-ons)
// to the job in the printer's queue, and to the text file saved. The print
// dialog and the save dialog open as they do for a user, offscreen, and are
// answered as soon as they are up, so the figures hold what the customer
// waits for and none of the customer's own time.
//
// Needs a scheduler; run on the private one with its queue held, so that no
// job is converted while timing:
//   bash -c 'source scripts/lib/cups.sh && cups_start && cupsdisable "$CUPS_PDF_QUEUE" &&
//            QT_QPA_PLATFORM=offscreen LC_ALL=C taskset -c 1 build/bench/bench_print
//            --benchmark_repetitions=5 --benchmark_report_aggregates_only=true; cups_stop'
#include "Register.h"
#include "platform/Application.h"
#include "platform/Dialogs.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileDialog>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QTimer>

#include <benchmark/benchmark.h>

namespace {

// Answers the print dialog with one entry of its printer list and the save
// dialog with one file name, as soon as each is up.
class Answers : public platform::DialogRunner {
public:
    Answers(QString entry, QString fileName)
        : entry_(std::move(entry)), fileName_(std::move(fileName)),
          previous_(platform::setDialogRunner(this)) {}
    ~Answers() override { platform::setDialogRunner(previous_); }

    int run(QDialog& dialog) override {
        QTimer::singleShot(0, &dialog, [this, &dialog] { answer(dialog); });
        return dialog.exec();
    }

private:
    void answer(QDialog& dialog) {
        if (auto* files = qobject_cast<QFileDialog*>(&dialog)) {
            files->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))->setText(fileName_);
            QMetaObject::invokeMethod(files, "accept");
            return;
        }
        auto* list = dialog.findChild<QComboBox*>(QStringLiteral("printers"));
        list->setCurrentIndex(list->findText(entry_));
        dialog.findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok)->click();
    }

    QString entry_;
    QString fileName_;
    platform::DialogRunner* previous_;
};

void fillOrder(TfrmRegister& form) {
    Ui::TfrmRegister& ui = form.ui;
    ui.edName->setText(QStringLiteral("Jane Q. Public"));
    ui.edAddress1->setText(QStringLiteral("12 Main Street"));
    ui.edCity->setText(QStringLiteral("Springfield, OR 97477"));
    ui.EdPin->setText(QStringLiteral("CP-1234-5678"));
    ui.edVoice->setText(QStringLiteral("(541) 555-0100"));
    ui.edCardNo->setText(QStringLiteral("4111 1111 1111 1111"));
    ui.edExpire->setText(QStringLiteral("12/29"));
    ui.edCardHolder->setText(QStringLiteral("Jane Public"));
    ui.cbReport->click();
    ui.cbLabel->click();
}

TfrmRegister& window() {
    static TfrmRegister* form = [] {
        auto* f = new TfrmRegister;
        f->create();
        f->show();
        fillOrder(*f);
        return f;
    }();
    return *form;
}

void BM_PrintFormToQueue(benchmark::State& state) {
    const QString queue = qEnvironmentVariable("CUPS_PDF_QUEUE");
    if (qEnvironmentVariableIsEmpty("CUPS_SERVER") || queue.isEmpty()) {
        state.SkipWithError("CUPS_SERVER, CUPS_PDF_QUEUE are not set: no queue to print to");
        return;
    }
    Answers answers(queue, {});
    for (auto _ : state) {
        window().ui.btPrint->click(); // returns with the job handed to the queue
    }
    QProcess::execute(QStringLiteral("cancel"), {QStringLiteral("-a")});
}
BENCHMARK(BM_PrintFormToQueue)->Unit(benchmark::kMillisecond);

void BM_PrintFormToFile(benchmark::State& state) {
    if (qEnvironmentVariableIsEmpty("CUPS_SERVER")) {
        state.SkipWithError("CUPS_SERVER is not set: the print dialog needs a printer");
        return;
    }
    const QString fileName = QDir::temp().filePath(QStringLiteral("bench-print-order.txt"));
    Answers answers(QStringLiteral("Print to File (PDF)"), fileName);
    for (auto _ : state) {
        window().ui.btPrint->click(); // returns with the file closed
    }
    QFile::remove(fileName);
}
BENCHMARK(BM_PrintFormToFile)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    platform::Application app(argc, argv);
    app.setTitle(QStringLiteral("Order"));
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
