#include "PrinterSink.h"

#include "Printer.h"

#include <QFontMetricsF>

namespace orderoutput::detail {

namespace {

class PrinterSink : public Sink {
public:
    PrinterSink(Printer& printer, const platform::CodePage& codePage)
        : printer_(printer), codePage_(codePage) {
        printer_.beginDoc();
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
        printer_.endDoc();
    }

    // A document cut short by an error is not printed.
    void abort() noexcept override { printer_.abortDoc(); }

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
    QByteArray line_;
    qreal y_ = 0;
};

} // namespace

std::unique_ptr<Sink> openPrinter(Printer& printer, const platform::CodePage& codePage) {
    return std::make_unique<PrinterSink>(printer, codePage);
}

} // namespace orderoutput::detail
