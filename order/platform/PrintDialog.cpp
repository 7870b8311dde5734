#include "PrintDialog.h"

#include "Dialogs.h"
#include "PrintDialogParts.h"
#include "Printer.h"

#include <QApplication>
#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QLineEdit>
#include <QPrintDialog>

namespace platform {

namespace {

Printer* program = nullptr;

// Qt's dialog without the parts the order has no use for: the page range
// (the document is always printed whole; with CUPS, Qt offers a range even
// when told not to) and the PDF file name (print to file asks for the name
// and the kind of file in the save dialog instead).
class OrderPrintDialog : public QPrintDialog {
public:
    // Qt's dialog sets its printer back to the printer's own output as it
    // opens, so a print-to-file choice is passed in to be shown again.
    OrderPrintDialog(QPrinter* printer, bool toFile, QWidget* parent)
        : QPrintDialog(printer, parent), toFile_(toFile) {
        setOptions(QAbstractPrintDialog::PrintToFile | QAbstractPrintDialog::PrintShowPageSize |
                   QAbstractPrintDialog::PrintCollateCopies);
        // Qt checks the PDF name on OK and asks before replacing it, or refuses
        // a folder. A name that never exists keeps those questions away.
        if (auto* name = printdialogparts::pdfFileName(*this)) {
            name->setText(QDir::temp().filePath(
                QStringLiteral("order-%1-unused").arg(QCoreApplication::applicationPid())));
        }
    }

    void setVisible(bool visible) override {
        QPrintDialog::setVisible(visible); // shows what the options allow
        if (visible) {
            if (auto* list = printdialogparts::printerList(*this); list != nullptr && toFile_) {
                list->setCurrentIndex(list->count() - 1); // the print-to-file entry
            }
            for (QWidget* unused : printdialogparts::unusedParts(*this)) {
                unused->hide();
            }
        }
    }

private:
    bool toFile_;
};

// The QPrinter settings that the dialog changes as soon as another entry is
// picked in its list, before OK or Cancel.
struct Destination {
    explicit Destination(const QPrinter& printer)
        : format(printer.outputFormat()), name(printer.printerName()),
          file(printer.outputFileName()) {}

    void restore(QPrinter& printer) const {
        printer.setOutputFormat(format);
        if (format == QPrinter::NativeFormat) {
            printer.setPrinterName(name);
        }
        printer.setOutputFileName(file);
    }

    QPrinter::OutputFormat format;
    QString name;
    QString file;
};

} // namespace

Printer& printerObject() {
    if (program == nullptr) {
        program = new Printer;
        qAddPostRoutine([] {
            delete program;
            program = nullptr;
        });
    }
    return *program;
}

PrintDialog::PrintDialog(Printer& printer) : printer_(printer) {}

PrintDialog::PrintDialog() : PrintDialog(printerObject()) {}

bool PrintDialog::execute(QWidget* parent) {
    QPrinter& printer = printer_.forDialog();
    const Destination before(printer);
    OrderPrintDialog dialog(&printer, before.format == QPrinter::PdfFormat,
                            parent != nullptr ? parent : QApplication::activeWindow());
    if (runDialog(dialog) != QDialog::Accepted) {
        before.restore(printer);
        return false;
    }
    printer_.dialogAccepted();
    return true;
}

bool PrintDialog::printToFile() const {
    return printer_.printToFile();
}

} // namespace platform
