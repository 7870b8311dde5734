// "Print form" on a real order window offscreen, its dialogs answered by
// script: the web-order note, the required-field stop, Cancel, print to file,
// and printing through the private PDF queue (scripts/lib/cups.sh).
// Built a second time against the scheduler without printers, and a third
// time against no scheduler at all.
#include "Printer.h"
#include "TextOutput.h"
#include "VendorInfo.h"
#include "platform/PrintDialog.h"
#include "platform/testing/CupsPdf.h"
#include "platform/testing/PrintAnswers.h"
#include "tests/OrderWindowFixture.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QMap>
#include <QMessageBox>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <cstdlib>
#include <sys/stat.h>

using namespace platform::testing;

namespace {

#if defined(ORDER_TEST_WITHOUT_SCHEDULER)
// libcups settles on its scheduler at first use: point it at a socket that
// nothing listens on before anything runs.
const bool withoutScheduler = [] {
    setenv("CUPS_SERVER", "/nonexistent/order-test/cups.sock", 1);
    return true;
}();
#define ORDER_TEST_WITHOUT_PRINTER
#elif defined(ORDER_TEST_WITHOUT_PRINTER)
// libcups settles on its scheduler at first use: point it at the one without
// printers before anything runs.
const bool withoutPrinters = [] {
    if (const char* empty = std::getenv("CUPS_SERVER_EMPTY")) {
        setenv("CUPS_SERVER", empty, 1);
    }
    return true;
}();
#endif

class PrintForm : public OrderWindow {
protected:
    void SetUp() override {
        ASSERT_TRUE(folder.isValid());
        previous = QDir::currentPath();
        QDir::setCurrent(folder.path()); // where the save dialog starts
        OrderWindow::SetUp();
    }
    void TearDown() override {
        OrderWindow::TearDown();
        QDir::setCurrent(previous);
    }

    // A complete card order with two add-ons, typed into the window.
    void fillOrder() {
        const struct {
            QLineEdit* field;
            const char* text;
        } typed[] = {
            {ui().edName, "Jane Q. Public"},
            {ui().edAddress1, "12 Main Street"},
            {ui().edCity, "Springfield, OR 97477"},
            {ui().edCountry, "USA"},
            {ui().EdPin, "CP-1234-5678"},
            {ui().edVoice, "(541) 555-0100"},
            {ui().edEmail, "jane@example.org"},
            {ui().edCardNo, "4111 1111 1111 1111"},
            {ui().edExpire, "12/29"},
            {ui().edCardHolder, "Jane Public"},
        };
        for (const auto& t : typed) {
            t.field->setText(QString::fromUtf8(t.text));
        }
        ui().cbReport->click();
        ui().cbLabel->click();
    }

    // Everything the customer can see change in the window.
    QStringList windowState() {
        QStringList state;
        for (QLineEdit* edit : form->findChildren<QLineEdit*>()) {
            state << edit->objectName() + '=' + edit->text();
        }
        for (QCheckBox* box : form->findChildren<QCheckBox*>()) {
            state << box->objectName() + (box->isChecked() ? "+" : "-");
        }
        state << QString::number(ui().rgPayment->itemIndex()) << ui().ComboBox1->currentText()
              << total() << QString::number(ui().pnlCredit->isVisible());
        return state;
    }

    void printForm() { ui().btPrint->click(); }

    QString inFolder(const QString& name) { return QDir(folder.path()).filePath(name); }
    QStringList filesWritten() { return QDir(folder.path()).entryList(QDir::Files); }

    // The document as the window writes it, straight into a file.
    QByteArray documentOf(const QString& name) {
        orderOutput().assignFile(inFolder(name));
        orderOutput().rewrite();
        form->DoUSAorderForm();
        QFile file(inFolder(name));
        EXPECT_TRUE(file.open(QIODevice::ReadOnly));
        const QByteArray bytes = file.readAll();
        file.remove();
        return bytes;
    }

    QTemporaryDir folder;
    QString previous;
};

// Non-empty lines with each run of blanks read as one: pdftotext places
// words by position, so it drops the indentation that every line of a page
// shares and spaces columns only about right (the columns are measured apart).
QStringList trimmedLines(const QString& text) {
    QStringList lines;
    for (const QString& line : text.split(QRegularExpression("[\r\n\f]+"))) {
        if (!line.trimmed().isEmpty()) {
            lines << line.simplified();
        }
    }
    return lines;
}

#ifndef ORDER_TEST_WITHOUT_PRINTER

mode_t modeOf(const QString& name) {
    struct stat status = {};
    EXPECT_EQ(::stat(QFile::encodeName(name).constData(), &status), 0) << name.toStdString();
    return status.st_mode & 07777;
}

QString readFile(const QString& name) {
    QFile file(name);
    return file.open(QIODevice::ReadOnly) ? QString::fromLatin1(file.readAll()) : QString();
}

TEST_F(PrintForm, WebOrderShowsOnlyTheNoteEvenWithEveryFieldEmpty) {
    selectPayment(3);
    const QStringList before = windowState();
    dialogs.then(ScriptedDialogs::press("OK"));
    printForm();
    ASSERT_EQ(dialogs.shown().size(), 1u);
    const ShownDialog& note = dialogs.shown().front();
    EXPECT_EQ(note.title, "Order");
    EXPECT_EQ(note.text, "You can place your order at our secure web site and get the software "
                         "electronically.  Go to our web site at https://www.example.com to "
                         "place your order.");
    EXPECT_TRUE(note.text.contains(vendor::webUrl()));
    EXPECT_EQ(note.icon, QMessageBox::NoIcon);
    EXPECT_EQ(note.buttons, QStringList{"OK"});
    EXPECT_EQ(windowState(), before);
    EXPECT_TRUE(filesWritten().isEmpty());
}

TEST_F(PrintForm, AnEmptyRequiredFieldStopsBeforeAnyDialog) {
    fillOrder();
    ui().edVoice->clear();
    const QStringList before = windowState();
    dialogs.then(ScriptedDialogs::press("OK"));
    printForm();
    ASSERT_EQ(dialogs.shown().size(), 1u); // the check's box, no print dialog
    EXPECT_EQ(dialogs.shown().front().title, "Error");
    EXPECT_TRUE(dialogs.shown().front().text.contains("Voice phone"));
    EXPECT_EQ(windowState(), before);
    EXPECT_TRUE(filesWritten().isEmpty());
}

TEST_F(PrintForm, CancelInEitherDialogWritesNothing) {
    REQUIRE_PRINT_SCHEDULER();
    fillOrder();
    QFile existing(inFolder("order.txt"));
    ASSERT_TRUE(existing.open(QIODevice::WriteOnly));
    existing.write("an earlier order\r\n");
    existing.close();
    const QStringList before = windowState();
    const struct {
        const char* name;
        std::vector<ScriptedDialogs::Answer> answers;
    } cases[] = {
        {"print dialog", {cancelDialog()}},
        {"save dialog", {printOn(printToFileEntry()), cancelDialog()}},
    };
    for (const auto& c : cases) {
        for (const auto& answer : c.answers) {
            dialogs.then(answer);
        }
        printForm();
        EXPECT_TRUE(dialogs.allAnswered()) << c.name;
        EXPECT_EQ(filesWritten(), QStringList{"order.txt"}) << c.name;
        EXPECT_EQ(readFile(inFolder("order.txt")), "an earlier order\r\n") << c.name;
        EXPECT_EQ(windowState(), before) << c.name;
        EXPECT_FALSE(orderOutput().isOpen()) << c.name;
    }
}

TEST_F(PrintForm, PrintToFileSavesTheDocumentAndOffersTheSameChoicesNextTime) {
    REQUIRE_PRINT_SCHEDULER();
    fillOrder();
    QFile existing(inFolder("order.txt"));
    ASSERT_TRUE(existing.open(QIODevice::WriteOnly));
    existing.write(QByteArray(5000, 'x')); // longer than the document
    existing.close();
    const QStringList before = windowState();

    // The offered name, replaced without a question.
    dialogs.then(printOn(printToFileEntry()));
    dialogs.then(saveAs("order.txt"));
    printForm();
    const QByteArray document = documentOf("direct.txt");
    QFile saved(inFolder("order.txt"));
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
    EXPECT_EQ(saved.readAll(), document);
    EXPECT_TRUE(document.endsWith("   There is no printed manual.\r\n"));
    EXPECT_EQ(dialogs.shown().size(), 2u); // print, save: no question

    // Again, into another folder under a name without an extension.
    QTemporaryDir elsewhere;
    const QString other = QDir(elsewhere.path()).filePath("june");
    QString offered[4];
    dialogs.then(noting(offered[0], printOn(printToFileEntry())));
    dialogs.then(noting(offered[1], saveAs(other)));
    printForm();
    EXPECT_EQ(offered[0], printToFileEntry());
    EXPECT_EQ(offered[1], inFolder("order.txt"));
    EXPECT_TRUE(QFile::exists(other + ".txt"));

    // And the full name chosen last is offered the third time.
    dialogs.then(noting(offered[2], printOn(printToFileEntry())));
    dialogs.then(noting(offered[3], cancelDialog()));
    printForm();
    EXPECT_EQ(offered[3], other + ".txt");
    EXPECT_EQ(windowState(), before);
    EXPECT_FALSE(orderOutput().isOpen());
}

TEST_F(PrintForm, AFileThatCannotBeCreatedShowsTheErrorAndWritesNothing) {
    REQUIRE_PRINT_SCHEDULER();
    fillOrder();
    const QStringList before = windowState();
    const struct {
        QString name;
        const char* shown;
    } cases[] = {
        {inFolder("missing/order.txt"), "Invalid filename."},
        {"/sys/order.txt", "File access denied."}, // refused even to root
    };
    for (const auto& c : cases) {
        const std::size_t seen = dialogs.shown().size();
        dialogs.then(printOn(printToFileEntry()));
        dialogs.then(saveAs(c.name));
        dialogs.then(ScriptedDialogs::press("OK"));
        printForm();
        ASSERT_EQ(dialogs.shown().size(), seen + 3) << c.shown;
        const ShownDialog& box = dialogs.shown().back();
        EXPECT_EQ(box.title, "Order");
        EXPECT_EQ(box.text, c.shown);
        EXPECT_EQ(box.icon, QMessageBox::Critical);
        EXPECT_FALSE(QFile::exists(c.name));
        EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr) << c.shown;
        EXPECT_FALSE(orderOutput().isOpen());
        EXPECT_EQ(windowState(), before);
    }
    EXPECT_TRUE(filesWritten().isEmpty());
}

// The PDF type, or a name ending in ".pdf", keeps the order as it would
// print; a card order's file is its owner's alone, a cash order's is not.
TEST_F(PrintForm, SavesTheOrderAsItWouldPrintAndACardOrderPrivately) {
    REQUIRE_PRINT_SCHEDULER();
    const mode_t umask = ::umask(022);
    fillOrder();
    const QStringList before = windowState();
    const QString pdfType = "PDF document (*.pdf)";
    dialogs.then(printOn(printToFileEntry()));
    dialogs.then(saveAs("card", pdfType));
    printForm();
    const QByteArray card = documentOf("direct.txt");
    selectPayment(2);
    dialogs.then(printOn(printToFileEntry()));
    dialogs.then(saveAs("cash.pdf"));
    printForm();
    dialogs.then(printOn(printToFileEntry()));
    dialogs.then(saveAs("cash"));
    printForm();
    const QByteArray cash = documentOf("direct.txt");
    ::umask(umask);
    EXPECT_EQ(dialogs.shown().size(), 6u); // no error box
    EXPECT_EQ(filesWritten(), (QStringList{"card.pdf", "cash.pdf", "cash.txt"}));

    const struct {
        const char* name;
        const QByteArray& document;
        mode_t mode;
    } saved[] = {{"card.pdf", card, 0600}, {"cash.pdf", cash, 0644}};
    for (const auto& f : saved) {
        const QString pdf = inFolder(f.name);
        EXPECT_EQ(trimmedLines(cupspdf::run("pdftotext", {"-layout", pdf, "-"})),
                  trimmedLines(QString::fromLatin1(f.document)))
            << f.name;
        const QString fonts = cupspdf::run("pdffonts", {pdf});
        EXPECT_TRUE(fonts.contains(QRegularExpression("Courier|NimbusMono|LiberationMono")))
            << fonts.toStdString();
        EXPECT_EQ(modeOf(pdf), f.mode) << f.name;
    }
    EXPECT_TRUE(card.contains("4111 1111 1111 1111"));
    EXPECT_FALSE(cash.contains("4111"));
    EXPECT_EQ(readFile(inFolder("cash.txt")).toLatin1(), cash);
    EXPECT_EQ(modeOf(inFolder("cash.txt")), 0644u);
    selectPayment(0);
    EXPECT_EQ(windowState(), before);
    EXPECT_FALSE(orderOutput().isOpen());
}

// --- printing through the queue ---

using cupspdf::run;
using cupspdf::waitForPdf;

// Names the next job so that its PDF can be told from the others.
QString nameNextJob(const char* what) {
    const QString title =
        QStringLiteral("printform%1x%2").arg(what).arg(QCoreApplication::applicationPid());
    platform::printerObject().qprinter().setDocName(title);
    return title;
}

TEST_F(PrintForm, PrintsTheDocumentLineByLineInCourier12FixedPitch) {
    REQUIRE_PRINT_SCHEDULER();
    fillOrder();
    const QStringList before = windowState();
    const QString title = nameNextJob("lines");
    dialogs.then(printOn(qEnvironmentVariable("CUPS_PDF_QUEUE")));
    printForm();
    const QString pdf = waitForPdf(title);
    ASSERT_FALSE(pdf.isEmpty());
    EXPECT_EQ(windowState(), before);
    EXPECT_TRUE(filesWritten().isEmpty());

    QByteArray document = documentOf("direct.txt");
    EXPECT_EQ(trimmedLines(run("pdftotext", {"-layout", pdf, "-"})),
              trimmedLines(QString::fromLatin1(document))); // Latin-1 reads the ® byte as ®

    const QString fonts = run("pdffonts", {pdf});
    EXPECT_TRUE(fonts.contains(QRegularExpression("Courier|NimbusMono|LiberationMono")))
        << fonts.toStdString();
    // Every character advances 0.6 em of a 12-point face: 7.2 points, fixed.
    static const QRegularExpression word(
        R"re(<word xMin="([\d.]+)" yMin="[\d.]+" xMax="([\d.]+)" yMax="[\d.]+">([^<]*)</word>)re");
    int measured = 0;
    QMap<QString, double> left; // where each word first starts
    for (auto m = word.globalMatch(run("pdftotext", {"-bbox", pdf, "-"})); m.hasNext();) {
        const auto w = m.next();
        const qsizetype length = w.captured(3).size();
        if (!left.contains(w.captured(3))) {
            left[w.captured(3)] = w.captured(1).toDouble();
        }
        if (length >= 5 && !w.captured(3).contains('&')) {
            const double advance =
                (w.captured(2).toDouble() - w.captured(1).toDouble()) / static_cast<double>(length);
            EXPECT_NEAR(advance, 7.2, 0.05) << w.captured(3).toStdString();
            ++measured;
        }
    }
    EXPECT_GT(measured, 20);
    // Values stand 26 characters right of their labels; the heading starts
    // where the labels do.
    const struct {
        const char* left;
        const char* right;
        int columns;
    } columns[] = {
        {"Name:", "Jane", 26}, {"Email:", "jane@example.org", 26}, {"Invoice", "Name:", 0}};
    for (const auto& c : columns) {
        ASSERT_TRUE(left.contains(c.left) && left.contains(c.right)) << c.left;
        EXPECT_NEAR(left[c.right] - left[c.left], c.columns * 7.2, 0.1) << c.left;
    }
}

TEST_F(PrintForm, AnOrderWithLongValuesGoesOnToASecondPage) {
    REQUIRE_PRINT_SCHEDULER();
    fillOrder();
    const QString longValue = QString("0123456789").repeated(60);
    for (QLineEdit* edit : {ui().edName, ui().edCompany, ui().edAddress1, ui().edEmail}) {
        edit->setText(longValue);
    }
    const QString title = nameNextJob("pages");
    dialogs.then(printOn(qEnvironmentVariable("CUPS_PDF_QUEUE")));
    printForm();
    const QString pdf = waitForPdf(title);
    ASSERT_FALSE(pdf.isEmpty());
    const QRegularExpression pages("Pages:\\s+(\\d+)");
    EXPECT_EQ(pages.match(run("pdfinfo", {pdf})).captured(1), "2");
    const QStringList lastPage =
        trimmedLines(run("pdftotext", {"-layout", "-f", "2", "-l", "2", pdf, "-"}));
    ASSERT_FALSE(lastPage.isEmpty());
    EXPECT_EQ(lastPage.last(), "There is no printed manual.");
    // Each long value comes out whole, over several printed lines.
    const QString all = run("pdftotext", {pdf, "-"}).remove(QRegularExpression("\\s"));
    EXPECT_EQ(all.count(longValue), 4);
}

// The queue refuses the job as it is handed over: the error box gives the
// reason, and the window is as it was for another try.
TEST_F(PrintForm, AJobTheQueueRefusesIsReportedInTheErrorBox) {
    REQUIRE_PRINT_SCHEDULER();
    fillOrder();
    const QStringList before = windowState();
    const cupspdf::ExtraQueue queue;
    run("cupsreject", {"-h", cupspdf::server(), queue.name()});
    dialogs.then(printOn(queue.name()));
    dialogs.then(ScriptedDialogs::press("OK"));
    printForm();
    ASSERT_EQ(dialogs.shown().size(), 2u);
    const ShownDialog& box = dialogs.shown().back();
    EXPECT_EQ(box.title, "Order");
    EXPECT_EQ(box.text,
              "Could not print to " + queue.name() + ": the printer is not accepting jobs.");
    EXPECT_EQ(box.icon, QMessageBox::Critical);
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
    EXPECT_FALSE(orderOutput().isOpen());
    EXPECT_EQ(windowState(), before);
    EXPECT_TRUE(filesWritten().isEmpty());
}

#else // ORDER_TEST_WITHOUT_PRINTER

// Nothing to print on: the print dialog still opens, on print to file as its
// only entry, and the order is saved as text or as a PDF.
TEST_F(PrintForm, WithoutAnyPrinterTheOrderIsSavedThroughPrintToFile) {
#ifndef ORDER_TEST_WITHOUT_SCHEDULER
    if (qEnvironmentVariableIsEmpty("CUPS_SERVER_EMPTY")) {
        GTEST_SKIP() << "needs the private print scheduler without printers: CUPS_SERVER_EMPTY "
                        "is not set (scripts/test.sh sets it)";
    }
#endif
    fillOrder();
    const QStringList before = windowState();
    QStringList entries;
    QString offered;
    dialogs.then([&](QDialog& shown) {
        entries = printerEntries(shown);
        offered = offeredBy(shown);
        printOn(printToFileEntry())(shown);
    });
    dialogs.then(saveAs("order"));
    printForm();
    ASSERT_EQ(dialogs.shown().size(), 2u); // the print and the save dialog, no error box
    EXPECT_EQ(entries, QStringList{printToFileEntry()});
    EXPECT_EQ(offered, printToFileEntry());
    const QByteArray document = documentOf("direct.txt");
    QFile saved(inFolder("order.txt"));
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
    EXPECT_EQ(saved.readAll(), document);
    EXPECT_EQ(filesWritten(), QStringList{"order.txt"});

    // The same order as it would print, on the page size the dialog holds.
    dialogs.then(printOn(printToFileEntry()));
    dialogs.then(saveAs("order", "PDF document (*.pdf)"));
    printForm();
    EXPECT_EQ(dialogs.shown().size(), 4u);
    EXPECT_EQ(filesWritten(), (QStringList{"order.pdf", "order.txt"}));
    EXPECT_EQ(trimmedLines(cupspdf::run("pdftotext", {"-layout", inFolder("order.pdf"), "-"})),
              trimmedLines(QString::fromLatin1(document)));
    EXPECT_EQ(windowState(), before);
    EXPECT_FALSE(orderOutput().isOpen());
}

#endif

} // namespace
