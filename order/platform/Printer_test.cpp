// Printing through the private scheduler's PDF queue (scripts/lib/cups.sh):
// each test prints a job and reads back the PDF that the queue keeps of it.
#include "Printer.h"
#include "TextOutput.h"
#include "testing/CupsPdf.h"
#include "testing/Environment.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>

#include <cups/cups.h>

#include <functional>
#include <string>

#include <gtest/gtest.h>

// Readable failure messages for QString and QStringList.
void PrintTo(const QString& text, std::ostream* out) {
    *out << '"' << text.toStdString() << '"';
}

namespace {

using cupspdf::run;
using cupspdf::waitForPdf;

QString uniqueTitle(const char* what) {
    static int n = 0;
    return QStringLiteral("ordertest%1%2x%3")
        .arg(what)
        .arg(QCoreApplication::applicationPid())
        .arg(++n);
}

QString printDocument(Printer& printer, const QStringList& lines, const char* what) {
    const QString title = uniqueTitle(what);
    printer.qprinter().setDocName(title);
    TextOutput output;
    output.assignPrinter(printer);
    output.rewrite();
    printer.canvasFont().setName("Courier");
    printer.canvasFont().setSize(12);
    printer.canvasFont().setPitch(FontPitch::Fixed);
    for (const QString& line : lines) {
        output.write(line);
        output.writeLine();
    }
    output.close();
    return waitForPdf(title);
}

// The text of each page as pdftotext lays it out, without trailing blanks
// and without the blank lines after the last line of text.
std::vector<QStringList> pagesOf(const QString& pdf) {
    std::vector<QStringList> pages;
    const QStringList texts = run("pdftotext", {"-layout", pdf, "-"}).split(u'\f');
    for (const QString& text : texts) {
        QStringList lines;
        for (const QString& line : text.split(u'\n')) {
            lines << QString(line).remove(QRegularExpression("\\s+$"));
        }
        while (!lines.isEmpty() && lines.last().isEmpty()) {
            lines.removeLast();
        }
        if (!lines.isEmpty()) {
            pages.push_back(lines);
        }
    }
    return pages;
}

struct Word {
    QString text;
    double xMin, yMin, xMax;
};

std::vector<Word> wordsOf(const QString& pdf) {
    static const QRegularExpression word(
        R"re(<word xMin="([\d.]+)" yMin="([\d.]+)" xMax="([\d.]+)" yMax="[\d.]+">([^<]*)</word>)re");
    std::vector<Word> words;
    const QString html = run("pdftotext", {"-bbox", pdf, "-"});
    for (auto m = word.globalMatch(html); m.hasNext();) {
        const auto w = m.next();
        words.push_back({w.captured(4), w.captured(1).toDouble(), w.captured(2).toDouble(),
                         w.captured(3).toDouble()});
    }
    return words;
}

const Word& find(const std::vector<Word>& words, const QString& text) {
    for (const Word& w : words) {
        if (w.text == text) {
            return w;
        }
    }
    static const Word none{};
    ADD_FAILURE() << "no word " << text.toStdString() << " in the PDF";
    return none;
}

QStringList rightTrimmed(QStringList lines) {
    for (QString& line : lines) {
        line.remove(QRegularExpression("\\s+$"));
    }
    return lines;
}

TEST(PrinterOutput, PrintsEachLineFromTheLeftMarginInCourier12FixedPitch) {
    REQUIRE_PRINT_SCHEDULER();
    Printer printer;
    const QStringList document = {
        "Ruler: 0123456789",
        "",
        "   Invoice for Corvanta® Personal Add-Ons 6/1/26",
        "",
        "",
        "   Name:                     Zoë Public                              ",
        "   Company:                                                          ",
        "   MMMMMMMMMM iiiiiiiiii",
        "   There is no printed manual. 東京",
    };
    const QString pdf = printDocument(printer, document, "layout");
    ASSERT_FALSE(pdf.isEmpty());

    // pdftotext guesses the blanks in front of a line from where its first
    // word stands (two for three here); where each line starts is measured
    // in points below.
    const auto leftTrimmed = [](QStringList lines) {
        for (QString& line : lines) {
            line.remove(QRegularExpression("^\\s+"));
        }
        return lines;
    };
    QStringList expected = rightTrimmed(document);
    expected.last() = "   There is no printed manual. ??"; // as the file would hold it
    const auto pages = pagesOf(pdf);
    ASSERT_EQ(pages.size(), 1u);
    EXPECT_EQ(leftTrimmed(pages[0]), leftTrimmed(expected));

    const QString fonts = run("pdffonts", {pdf});
    EXPECT_TRUE(fonts.contains(QRegularExpression("Courier|NimbusMono|LiberationMono|Cousine")))
        << fonts.toStdString();

    // Courier's characters are 0.6 em wide: 7.2 pt at 12 pt, narrow or wide.
    const auto words = wordsOf(pdf);
    const Word& wide = find(words, "MMMMMMMMMM");
    const Word& narrow = find(words, "iiiiiiiiii");
    EXPECT_NEAR(wide.xMax - wide.xMin, 72.0, 0.2);
    EXPECT_NEAR(narrow.xMax - narrow.xMin, 72.0, 0.2);
    // Each line starts at the page's left margin; blanks move text by whole columns.
    const double margin = printer.qprinter().pageRect(QPrinter::Point).left();
    for (const QString& line : document) {
        const QString first = line.section(u' ', 0, 0, QString::SectionSkipEmpty);
        if (!first.isEmpty()) {
            const qsizetype blanks = line.indexOf(first);
            EXPECT_NEAR(find(words, first).xMin, margin + static_cast<double>(blanks) * 7.2, 0.5)
                << line.toStdString();
        }
    }
    EXPECT_NEAR(find(words, "Zoë").xMin, margin + 29 * 7.2, 0.2);
}

// The printout is the file's bytes read in the output's code page: another
// script where the region's page has it, "?" for what it lacks, and 8-bit
// text as that page reads it.
TEST(PrinterOutput, PrintsWhatTheFileHoldsReadInItsCodePage) {
    REQUIRE_PRINT_SCHEDULER();
    const platform::testing::ScopedEnvironment greek({{"LC_ALL", "el_GR.UTF-8"}});
    Printer printer;
    const QString title = uniqueTitle("codepage");
    printer.qprinter().setDocName(title);
    TextOutput output;
    output.assignPrinter(printer);
    output.rewrite();
    printer.canvasFont().setName("Courier");
    printer.canvasFont().setSize(12);
    printer.canvasFont().setPitch(FontPitch::Fixed);
    output.write(u"Name: Γιώργος Παπαδόπουλος, Иван");
    output.writeLine();
    output.write(u"Corvanta");
    output.writeBytes("\xAE");
    output.writeLine();
    output.close();
    const QString pdf = waitForPdf(title);
    ASSERT_FALSE(pdf.isEmpty());
    const auto pages = pagesOf(pdf);
    ASSERT_EQ(pages.size(), 1u);
    EXPECT_EQ(pages[0], QStringList({"Name: Γιώργος Παπαδόπουλος, ????", "Corvanta®"}));
}

TEST(PrinterOutput, ContinuesWideLinesAndStartsANewPageWhenFull) {
    REQUIRE_PRINT_SCHEDULER();
    Printer printer;
    QStringList document = {"Ruler: 0123456789"};
    const QString wide = QString(150, u'w') + " end";
    document << wide;
    for (int i = 1; document.size() < 70; ++i) {
        // pdftotext drops the indentation common to a whole page.
        document << QStringLiteral("Line %1").arg(i);
    }
    const QString pdf = printDocument(printer, document, "pages");
    ASSERT_FALSE(pdf.isEmpty());

    EXPECT_TRUE(run("pdfinfo", {pdf}).contains(QRegularExpression("Pages:\\s+2\\n")));
    const auto pages = pagesOf(pdf);
    ASSERT_EQ(pages.size(), 2u);
    // The first page is filled before the second begins.
    EXPECT_GT(pages[0].size(), 45);
    // The wide line goes on over as many printed lines as it needs, each
    // filled to the right margin; nothing is lost or reordered.
    const QStringList printed = pages[0] + pages[1];
    ASSERT_GE(printed.size(), 3);
    EXPECT_EQ(printed[0], document[0]);
    EXPECT_EQ(printed[1] + printed[2], wide);
    EXPECT_EQ(printed.mid(3), document.mid(2));
    const std::vector<Word> words = wordsOf(pdf);
    const Word& firstPart = find(words, printed[1]);
    const double right = printer.qprinter().pageRect(QPrinter::Point).right();
    EXPECT_LE(firstPart.xMax, right + 0.5);
    EXPECT_GT(firstPart.xMax + 7.2, right);
}

// The print system refuses the job when it is handed over (the dialog was
// closed on a queue that worked then): the reason is reported and nothing
// reaches the queue.
TEST(PrinterOutput, AJobThePrintSystemRefusesIsReportedWithItsReason) {
    REQUIRE_PRINT_SCHEDULER();
    const QString nowhere = QDir::temp().filePath(
        QStringLiteral("order-no-scheduler-%1.sock").arg(QCoreApplication::applicationPid()));
    const auto rejectJobs = [](const QString& queue) {
        run("cupsreject", {"-h", cupspdf::server(), queue});
    };
    const auto deleteQueue = [](const QString& queue) {
        run("lpadmin", {"-h", cupspdf::server(), "-x", queue});
    };
    const struct {
        const char* name;
        std::function<void(const QString& queue)> refuse;
        std::function<void()> restore;
        const char* reason;
    } cases[] = {
        {"a queue that rejects jobs", rejectJobs, [] {}, "the printer is not accepting jobs"},
        {"a queue deleted meanwhile", deleteQueue, [] {}, "there is no such printer"},
        {"a scheduler that no longer answers",
         [&](const QString&) { cupsSetServer(QFile::encodeName(nowhere).constData()); },
         [] { cupsSetServer(nullptr); }, "the print system does not answer"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const cupspdf::ExtraQueue queue;
        Printer printer;
        printer.forDialog().setPrinterName(queue.name());
        printer.dialogAccepted();
        const QString title = uniqueTitle("refused");
        printer.qprinter().setDocName(title);
        c.refuse(queue.name());
        std::string message;
        try {
            TextOutput output;
            output.assignPrinter(printer);
            output.rewrite();
            output.write(u"   Invoice for Corvanta® Personal Add-Ons");
            output.writeLine();
            output.close();
        } catch (const EPrinter& e) {
            message = e.what();
        }
        c.restore();
        const std::string start = "Could not print to " + queue.name().toStdString() + ": ";
        // The error box adds the full stop.
        EXPECT_EQ(message, start + c.reason);
        EXPECT_FALSE(printer.printing());
        // No job, pending or done, on any queue.
        EXPECT_EQ(run("lpstat", {"-h", cupspdf::server(), "-W", "all", "-o"}).count(queue.name()),
                  0);
    }
}

TEST(Printer, TakesTheDefaultPrinterAndKeepsTheDialogsChoice) {
    REQUIRE_PRINT_SCHEDULER();
    Printer printer;
    EXPECT_FALSE(printer.printToFile());
    QPrinter& forDialog = printer.forDialog();
    EXPECT_EQ(forDialog.printerName(), qEnvironmentVariable("CUPS_PDF_QUEUE"));
    EXPECT_EQ(forDialog.outputFormat(), QPrinter::NativeFormat);

    // What the print dialog does when its print-to-file destination is chosen.
    forDialog.setOutputFormat(QPrinter::PdfFormat);
    forDialog.setOutputFileName(QDir::temp().filePath("unused.pdf"));
    printer.dialogAccepted();
    EXPECT_TRUE(printer.printToFile());
    // Shown again the next time.
    EXPECT_EQ(printer.forDialog().outputFormat(), QPrinter::PdfFormat);
    EXPECT_TRUE(printer.printToFile());

    printer.forDialog().setPrinterName(qEnvironmentVariable("CUPS_PDF_QUEUE"));
    printer.dialogAccepted();
    EXPECT_FALSE(printer.printToFile());
    EXPECT_EQ(printer.forDialog().outputFormat(), QPrinter::NativeFormat);
}

} // namespace
