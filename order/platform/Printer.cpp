#include "Printer.h"

#include <QDir>
#include <QGuiApplication>
#include <QIODevice>
#include <QPrinterInfo>
#include <QTemporaryFile>

#include <cups/cups.h>

namespace {

// Where Courier itself is not installed, draw in a free face with the same
// metrics, so the columns and the page breaks stay those of Courier.
void mapCourierOnce() {
    static const bool mapped = [] {
        QFont::insertSubstitutions("Courier", {"Nimbus Mono PS", "Liberation Mono"});
        return true;
    }();
    (void)mapped;
}

} // namespace

QFont CanvasFont::toQFont() const {
    QFont font(name_);
    font.setPointSize(size_);
    switch (pitch_) {
    case FontPitch::Fixed:
        font.setFixedPitch(true);
        font.setStyleHint(QFont::TypeWriter);
        break;
    case FontPitch::Variable:
        font.setFixedPitch(false);
        break;
    case FontPitch::Default:
        break;
    }
    return font;
}

// One job: the pages go into a PDF file laid out as the chosen printer's
// pages (or as the dialog's page size for print to file). A job for a queue
// of the print system is then handed to the queue through libcups, so that
// a refusal can be reported (Qt's own print engine drops it); a job for a
// file is read back by whoever keeps it. The temporary PDF is readable by
// its owner only (QTemporaryFile makes it so), as it may hold card data.
class Printer::Job {
public:
    Job(const QPrinter& chosen, bool forQueue)
        : forQueue_(forQueue), queue_(chosen.printerName()), title_(chosen.docName()),
          copies_(chosen.copyCount()), collate_(chosen.collateCopies()), duplex_(chosen.duplex()),
          file_(QDir::temp().filePath(QStringLiteral("order-job-XXXXXX.pdf"))),
          pdf_(QPrinter::HighResolution) {
        if (!file_.open()) {
            throw EPrinter("The print job could not begin" +
                           (forQueue ? " on " + queue_.toStdString() : std::string()) + ": " +
                           file_.errorString().toStdString());
        }
        file_.close();
        pdf_.setOutputFormat(QPrinter::PdfFormat);
        pdf_.setOutputFileName(file_.fileName());
        pdf_.setResolution(chosen.resolution());
        pdf_.setFullPage(chosen.fullPage());
        pdf_.setPageLayout(chosen.pageLayout());
        pdf_.setDocName(title_);
        pdf_.setCreator(QGuiApplication::applicationDisplayName());
    }

    QPrinter& pdf() { return pdf_; }
    bool forQueue() const { return forQueue_; }

    void read(const std::function<void(QIODevice&)>& keep) {
        QFile written(file_.fileName());
        if (!written.open(QIODevice::ReadOnly)) {
            throw EPrinter("The PDF could not be read back: " +
                           written.errorString().toStdString());
        }
        keep(written);
    }

    void submit() {
        cups_option_t* options = nullptr;
        int count = 0;
        count = cupsAddOption("copies", QByteArray::number(copies_).constData(), count, &options);
        if (copies_ > 1) {
            count = cupsAddOption("collate", collate_ ? "true" : "false", count, &options);
        }
        if (const char* sides = sidesOf(duplex_)) {
            count = cupsAddOption("sides", sides, count, &options);
        }
        const int id = cupsPrintFile2(CUPS_HTTP_DEFAULT, queue_.toUtf8().constData(),
                                      QFile::encodeName(file_.fileName()).constData(),
                                      title_.toUtf8().constData(), count, options);
        cupsFreeOptions(count, options);
        if (id == 0) {
            throw EPrinter("Could not print to " + queue_.toStdString() + ": " + refusal());
        }
    }

private:
    static const char* sidesOf(QPrinter::DuplexMode duplex) {
        switch (duplex) {
        case QPrinter::DuplexNone:
            return "one-sided";
        case QPrinter::DuplexLongSide:
            return "two-sided-long-edge";
        case QPrinter::DuplexShortSide:
            return "two-sided-short-edge";
        case QPrinter::DuplexAuto:
            break;
        }
        return nullptr; // the queue's own setting
    }

    // Why the print system refused the job, as the end of a sentence without
    // its full stop (the error box adds one). libcups says "No such file or
    // directory" both for a queue that is gone and for a scheduler that is
    // not there; asking again tells them apart.
    std::string refusal() const {
        const ipp_status_t status = cupsLastError();
        const QString said = QString::fromUtf8(cupsLastErrorString());
        if (status == IPP_STATUS_ERROR_NOT_ACCEPTING_JOBS) {
            return "the printer is not accepting jobs";
        }
        if (status == IPP_STATUS_ERROR_INTERNAL || status == IPP_STATUS_ERROR_NOT_FOUND ||
            status == IPP_STATUS_ERROR_SERVICE_UNAVAILABLE) {
            http_t* http = httpConnect2(cupsServer(), ippPort(), nullptr, AF_UNSPEC,
                                        cupsEncryption(), 1, 5000, nullptr);
            if (http == nullptr) {
                return "the print system does not answer";
            }
            cups_dest_t* dest = cupsGetNamedDest(http, queue_.toUtf8().constData(), nullptr);
            const bool listed = dest != nullptr;
            cupsFreeDests(1, dest);
            httpClose(http);
            if (!listed) {
                return "there is no such printer";
            }
        }
        return asClause(said.isEmpty() ? QString::fromUtf8(ippErrorString(status)) : said);
    }

    // "Some reason." as "some reason".
    static std::string asClause(QString text) {
        text = text.trimmed();
        while (text.endsWith(u'.')) {
            text.chop(1);
        }
        if (text.size() > 1 && text[0].isUpper() && text[1].isLower()) {
            text[0] = text[0].toLower();
        }
        return text.toStdString();
    }

    bool forQueue_;
    QString queue_;
    QString title_;
    int copies_;
    bool collate_;
    QPrinter::DuplexMode duplex_;
    QTemporaryFile file_;
    QPrinter pdf_;
};

Printer::Printer() : printer_(std::make_unique<QPrinter>(QPrinter::HighResolution)) {
    mapCourierOnce();
}

Printer::~Printer() {
    abortDoc();
}

QPrinter& Printer::forDialog() {
    if (!chosen_) {
        const QPrinterInfo system = QPrinterInfo::defaultPrinter();
        if (system.isNull()) {
            // Nothing to print on: the dialog opens on print to file.
            if (printer_->outputFormat() != QPrinter::PdfFormat) {
                printer_->setOutputFormat(QPrinter::PdfFormat);
            }
            return *printer_;
        }
        // Without a printer at its creation QPrinter falls back to PDF output.
        if (printer_->outputFormat() != QPrinter::NativeFormat) {
            printer_->setOutputFormat(QPrinter::NativeFormat);
        }
        printer_->setPrinterName(system.printerName());
    }
    return *printer_;
}

void Printer::dialogAccepted() {
    chosen_ = true;
    printToFile_ = printer_->outputFormat() == QPrinter::PdfFormat;
}

bool Printer::onPrinter() const {
    return printer_->outputFormat() == QPrinter::NativeFormat && !printer_->printerName().isEmpty();
}

void Printer::beginDoc() {
    forDialog();
    if (!onPrinter()) {
        throw EPrinter("There is no printer to print on");
    }
    begin(true);
}

void Printer::beginPdf() {
    forDialog();
    begin(false);
}

void Printer::begin(bool forQueue) {
    abortDoc();
    if (printer_->docName().isEmpty()) {
        printer_->setDocName(QGuiApplication::applicationDisplayName());
    }
    job_ = std::make_unique<Job>(*printer_, forQueue);
    if (!painter_.begin(&device())) {
        job_.reset();
        throw EPrinter("The print job could not begin" +
                       (forQueue ? " on " + printer_->printerName().toStdString() : std::string()));
    }
}

std::unique_ptr<Printer::Job> Printer::endPainting() {
    const bool ended = painter_.end();
    std::unique_ptr<Job> job = std::move(job_);
    if (!ended) {
        throw EPrinter(job && job->forQueue() ? "The print job could not be handed to " +
                                                    printer_->printerName().toStdString()
                                              : std::string("The PDF could not be finished"));
    }
    return job;
}

void Printer::endDoc() {
    if (!painter_.isActive()) {
        return;
    }
    const std::unique_ptr<Job> job = endPainting();
    if (job && job->forQueue()) {
        job->submit();
    }
}

void Printer::endPdf(const std::function<void(QIODevice& pdf)>& keep) {
    if (!painter_.isActive()) {
        return;
    }
    const std::unique_ptr<Job> job = endPainting();
    if (job) {
        job->read(keep);
    }
}

void Printer::abortDoc() noexcept {
    if (painter_.isActive()) {
        painter_.end();
    }
    job_.reset();
}

void Printer::newPage() {
    device().newPage();
}

QRectF Printer::pageRect() const {
    return device().pageRect(QPrinter::DevicePixel);
}

QPrinter& Printer::device() const {
    return job_ ? job_->pdf() : *printer_;
}
