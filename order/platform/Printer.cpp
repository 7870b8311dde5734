#include "Printer.h"

#include <QGuiApplication>
#include <QPrinterInfo>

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

Printer::Printer() : printer_(std::make_unique<QPrinter>(QPrinter::HighResolution)) {
    mapCourierOnce();
}

Printer::~Printer() {
    if (painter_.isActive()) {
        painter_.end();
    }
}

QPrinter& Printer::forDialog() {
    if (!chosen_) {
        const QPrinterInfo system = QPrinterInfo::defaultPrinter();
        if (system.isNull()) {
            throw EPrinter("There is no default printer currently selected");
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

void Printer::beginDoc() {
    forDialog();
    if (printer_->docName().isEmpty()) {
        printer_->setDocName(QGuiApplication::applicationDisplayName());
    }
    if (!painter_.begin(printer_.get())) {
        throw EPrinter("The print job could not begin on " + printer_->printerName().toStdString());
    }
}

void Printer::endDoc() {
    if (painter_.isActive() && !painter_.end()) {
        throw EPrinter("The print job could not be handed to " +
                       printer_->printerName().toStdString());
    }
}

void Printer::newPage() {
    printer_->newPage();
}

QRectF Printer::pageRect() const {
    return printer_->pageRect(QPrinter::DevicePixel);
}
