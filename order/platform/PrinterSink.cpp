#include "PrinterSink.h"

#include "InOutError.h"
#include "Printer.h"

#include <QFontMetricsF>
#include <QIODevice>

#include <cerrno>

namespace orderoutput::detail {

namespace {

class PrinterSink : public Sink {
public:
    PrinterSink(Printer& printer, const platform::CodePage& codePage, std::unique_ptr<Sink> file)
        : printer_(printer), codePage_(codePage), file_(std::move(file)) {
        if (file_) {
            printer_.beginPdf();
        } else {
            printer_.beginDoc();
        }
    }

    ~PrinterSink() override { abort(); }

    // The printout shows what the file would hold, read back in its code
    // page: characters outside the page print as "?".
    void write(QByteArrayView bytes) override { line_ += bytes; }

    void writeLine() override {
        printLine(codePage_.decode(line_));
        line_.clear();
    }

    void close() override {
        if (!line_.isEmpty()) {
            writeLine();
        }
        if (!file_) {
            printer_.endDoc();
            return;
        }
        printer_.endPdf([this](QIODevice& pdf) {
            QByteArray chunk(64 * 1024, Qt::Uninitialized);
            for (qint64 n; (n = pdf.read(chunk.data(), chunk.size())) != 0;) {
                if (n < 0) {
                    throw EInOutError::fromErrno(EIO);
                }
                file_->write(QByteArrayView(chunk.constData(), n));
            }
        });
        file_->close();
    }

    // A document cut short by an error is neither printed nor kept.
    void abort() noexcept override {
        printer_.abortDoc();
        if (file_) {
            file_->abort();
        }
    }

private:
    // One document line: from the left margin, continued on the next printed
    // line where the page is too narrow, on a new page where it is full.
    void printLine(const QString& line) {
        QPainter& canvas = printer_.canvas();
        canvas.setFont(printer_.canvasFont().toQFont());
        const QFontMetricsF metrics(canvas.font(), canvas.device());
        const QRectF page = printer_.pageRect();
        QString rest = line;
        do {
            const qsizetype n = fitting(metrics, rest, page.width());
            if (y_ > 0 && y_ + metrics.lineSpacing() > page.height()) {
                printer_.newPage();
                y_ = 0;
            }
            canvas.drawText(QPointF(0, y_ + metrics.ascent()), rest.left(n));
            y_ += metrics.lineSpacing();
            rest.remove(0, n);
            // A continuation of blanks alone (the filling of a field line)
            // would only print as an empty line.
        } while (!rest.trimmed().isEmpty());
    }

    // How many leading characters of text fit the width; at least one.
    static qsizetype fitting(const QFontMetricsF& metrics, const QString& text, qreal width) {
        if (metrics.horizontalAdvance(text) <= width) {
            return text.size();
        }
        qsizetype fits = 1;
        qsizetype tooMany = text.size();
        while (tooMany - fits > 1) {
            const qsizetype mid = fits + (tooMany - fits) / 2;
            if (metrics.horizontalAdvance(text.left(mid)) <= width) {
                fits = mid;
            } else {
                tooMany = mid;
            }
        }
        return fits;
    }

    Printer& printer_;
    platform::CodePage codePage_;
    std::unique_ptr<Sink> file_; // where the PDF goes; none for the printer
    QByteArray line_;
    qreal y_ = 0;
};

} // namespace

std::unique_ptr<Sink> openPrinter(Printer& printer, const platform::CodePage& codePage) {
    return std::make_unique<PrinterSink>(printer, codePage, nullptr);
}

std::unique_ptr<Sink> openPdfFile(Printer& printer, const platform::CodePage& codePage,
                                  std::unique_ptr<Sink> file) {
    return std::make_unique<PrinterSink>(printer, codePage, std::move(file));
}

} // namespace orderoutput::detail
