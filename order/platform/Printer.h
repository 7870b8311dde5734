// The printer object: the current printer, its print job and its canvas font.
#pragma once

#include "Exception.h"

#include <QFont>
#include <QPainter>
#include <QPrinter>
#include <QString>

#include <functional>
#include <memory>

// A printing failure that is not an I/O error of the order output.
class EPrinter : public Exception {
public:
    using Exception::Exception;
};

enum class FontPitch { Default, Variable, Fixed };

// The font the printer output draws its lines in. It may be changed at any
// time; each line is drawn in the font set when the line ends.
class CanvasFont {
public:
    const QString& name() const { return name_; }
    void setName(const QString& name) { name_ = name; }
    int size() const { return size_; } // points
    void setSize(int points) { size_ = points; }
    FontPitch pitch() const { return pitch_; }
    void setPitch(FontPitch pitch) { pitch_ = pitch; }

    QFont toQFont() const;

private:
    QString name_;
    int size_ = 10;
    FontPitch pitch_ = FontPitch::Default;
};

// One per program run: it keeps the printer chosen in the print dialog and
// the dialog's print-to-file state between uses.
//
// Print dialog use:
//   QPrintDialog dialog(&printer.forDialog(), parent);
//   if (dialog.exec() == QDialog::Accepted) printer.dialogAccepted();
class Printer {
public:
    Printer();
    ~Printer();
    Printer(const Printer&) = delete;
    Printer& operator=(const Printer&) = delete;

    // The QPrinter on the current printer: the one chosen in the print dialog,
    // else the system's default printer. Without a default printer (none at
    // all, or no print system that answers) it is set to print to file, so
    // that the dialog opens on that choice.
    QPrinter& forDialog();
    // The print dialog closed with OK: its printer becomes the current one and
    // its print-to-file state is taken.
    void dialogAccepted();
    // Whether the dialog's print-to-file box was ticked when it last closed with OK.
    bool printToFile() const { return printToFile_; }
    // The underlying QPrinter as it stands, without choosing a printer.
    QPrinter& qprinter() { return *printer_; }

    CanvasFont& canvasFont() { return font_; }
    const CanvasFont& canvasFont() const { return font_; }

    // Begins a print job on the current printer: its pages go into a PDF file
    // laid out as the printer's pages. Throws EPrinter when the current choice
    // is no printer (print to file, or no default printer) or when the job
    // cannot begin.
    void beginDoc();
    // Begins the same job for a file rather than a printer: its pages go into
    // a PDF laid out as the current printer's pages, or on the page size the
    // print dialog holds for print to file. Needs no printer. Throws EPrinter
    // when the job cannot begin.
    void beginPdf();
    // Ends a job of beginDoc() and hands it to the printer's queue with the
    // copies set in the dialog, titled with the document name. Throws
    // EPrinter with the print system's reason when the job is refused;
    // nothing is printed then.
    void endDoc();
    // Ends a job of beginPdf() and lets `keep` read the PDF (from its start);
    // the PDF is dropped afterwards, also when `keep` throws.
    void endPdf(const std::function<void(QIODevice& pdf)>& keep);
    // Ends the job without printing or keeping anything; never throws.
    void abortDoc() noexcept;
    bool printing() const { return painter_.isActive(); }
    void newPage();
    // Valid while printing; its origin is the top left corner of the page's
    // printable area.
    QPainter& canvas() { return painter_; }
    // The printable area in device pixels.
    QRectF pageRect() const;

private:
    class Job;
    // Whether the QPrinter stands on a printer of the print system.
    bool onPrinter() const;
    void begin(bool forQueue);
    // Ends the painting; throws EPrinter when the PDF could not be finished.
    std::unique_ptr<Job> endPainting();
    // The device the canvas paints on: the job's PDF.
    QPrinter& device() const;

    std::unique_ptr<QPrinter> printer_;
    std::unique_ptr<Job> job_;
    QPainter painter_;
    CanvasFont font_;
    bool chosen_ = false;
    bool printToFile_ = false;
};
