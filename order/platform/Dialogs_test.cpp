// The print and save dialogs of the order window, answered by script offscreen.
#include "platform/PrintDialog.h"
#include "platform/PrintDialogParts.h"
#include "platform/SaveDialog.h"
#include "platform/testing/PrintAnswers.h"

#include "Printer.h"

#include <QComboBox>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QTemporaryDir>

#include <gtest/gtest.h>

// Readable failure messages for texts.
void PrintTo(const QString& text, std::ostream* out) {
    *out << '"' << text.toStdString() << '"';
}

using namespace platform;
using namespace platform::testing;

namespace {

class SaveDialogTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(folder.isValid());
        previous = QDir::currentPath();
        QDir::setCurrent(folder.path()); // the dialog starts in the working folder
        dialog.setTitle("Save order form as text file");
        dialog.setFileName("order.txt");
        dialog.setDefaultExt("txt");
    }
    void TearDown() override {
        QDir::setCurrent(previous);
        EXPECT_TRUE(dialogs.allAnswered());
    }
    QString inFolder(const QString& name) { return QDir(folder.path()).filePath(name); }

    QTemporaryDir folder;
    QString previous;
    ScriptedDialogs dialogs;
    SaveDialog dialog;
};

TEST_F(SaveDialogTest, ChoosesTheNameTypedWithTheDefaultExtensionWhereItHasNone) {
    QFile existing(inFolder("kept.txt"));
    ASSERT_TRUE(existing.open(QIODevice::WriteOnly));
    existing.close();
    const struct {
        const char* typed;
        const char* chosen;
    } cases[] = {
        {"order.txt", "order.txt"},     // the name offered, as it is
        {"invoice", "invoice.txt"},     // no extension: the default one
        {"invoice.doc", "invoice.doc"}, // an extension of its own stays
        {"kept.txt", "kept.txt"},       // an existing file, without a question
    };
    for (const auto& c : cases) {
        dialog.setFileName("order.txt");
        dialogs.then(saveAs(c.typed));
        EXPECT_TRUE(dialog.execute()) << c.typed;
        EXPECT_EQ(dialog.fileName(), inFolder(c.chosen)) << c.typed;
    }
    ASSERT_EQ(dialogs.shown().size(), std::size(cases)); // nothing but the dialogs
    EXPECT_EQ(dialogs.shown().front().title, "Save order form as text file");
    EXPECT_FALSE(QFile::exists(inFolder("order.txt"))); // choosing creates nothing
}

TEST_F(SaveDialogTest, OffersTheFullNameChosenLastAndKeepsItOnCancel) {
    QTemporaryDir elsewhere;
    const QString chosen = QDir(elsewhere.path()).filePath("mine.txt");
    QString offered[3];
    dialogs.then(noting(offered[0], saveAs(chosen)));
    ASSERT_TRUE(dialog.execute());
    dialogs.then(noting(offered[1], cancelDialog()));
    EXPECT_FALSE(dialog.execute());
    dialogs.then(noting(offered[2], cancelDialog()));
    EXPECT_FALSE(dialog.execute());

    EXPECT_EQ(offered[0], inFolder("order.txt"));
    EXPECT_EQ(offered[1], chosen);
    EXPECT_EQ(offered[2], chosen);
    EXPECT_EQ(dialog.fileName(), chosen);
}

// A name without an extension takes the type chosen; a name with the
// extension of one of the types is of that type, whichever is chosen.
TEST_F(SaveDialogTest, TellsTheFileTypeByTheNameElseByTheTypeChosen) {
    const QString text = "Text file (*.txt)";
    const QString pdf = "PDF document (*.pdf)";
    dialog.setFilter({text, pdf});
    const struct {
        const char* typed;
        QString type; // chosen in the dialog; empty: left as offered
        const char* chosen;
        int fileType;
    } cases[] = {
        {"order", {}, "order.txt", 0},       {"order.txt", {}, "order.txt", 0},
        {"order.pdf", {}, "order.pdf", 1},   {"ORDER.PDF", {}, "ORDER.PDF", 1},
        {"order", pdf, "order.pdf", 1},      {"order.txt", pdf, "order.txt", 0},
        {"order.doc", pdf, "order.doc", 1},  {"order.doc", {}, "order.doc", 0},
        {"order.pdf", text, "order.pdf", 1},
    };
    QStringList offered;
    for (const auto& c : cases) {
        dialog.setFileName("order.txt");
        dialogs.then([&offered](QDialog& shown) {
            offered << qobject_cast<QFileDialog*>(&shown)->selectedNameFilter();
            cancelDialog()(shown);
        });
        EXPECT_FALSE(dialog.execute());
        dialogs.then(c.type.isEmpty() ? saveAs(c.typed) : saveAs(c.typed, c.type));
        ASSERT_TRUE(dialog.execute()) << c.typed;
        EXPECT_EQ(dialog.fileName(), inFolder(c.chosen)) << c.typed;
        EXPECT_EQ(dialog.fileType(), c.fileType) << c.typed << " " << c.type.toStdString();
    }
    // The text type is the one offered each time.
    EXPECT_EQ(offered, QStringList(std::size(cases), text));
    EXPECT_EQ(dialogs.shown().front().title, "Save order form as text file");
}

// Every inner part of Qt's dialog that the order's dialog changes is found by
// its name; a Qt release that renames one fails here.
TEST(PrintDialogTest, FindsEveryPartOfQtsDialogItChanges) {
    ScriptedDialogs dialogs;
    Printer printer;
    PrintDialog dialog(printer);
    QStringList missing{"not looked at"};
    dialogs.then([&](QDialog& shown) {
        missing = printdialogparts::missingParts(shown);
        cancelDialog()(shown);
    });
    EXPECT_FALSE(dialog.execute());
    EXPECT_EQ(missing, QStringList());
}

#define REQUIRE_PRINTER()                                                                          \
    if (qEnvironmentVariableIsEmpty("CUPS_SERVER") ||                                              \
        qEnvironmentVariableIsEmpty("CUPS_PDF_QUEUE"))                                             \
    GTEST_SKIP() << "needs the private print scheduler: CUPS_SERVER and CUPS_PDF_QUEUE are not "   \
                    "set (scripts/test.sh sets them)"

TEST(PrintDialogTest, OffersThePrintersAndPrintToFileButNoPageRangeOrPdfName) {
    REQUIRE_PRINTER();
    const QString queue = qEnvironmentVariable("CUPS_PDF_QUEUE");
    ScriptedDialogs dialogs;
    Printer printer;
    PrintDialog dialog(printer);
    QStringList entries;
    QString offered;
    QStringList visible;
    dialogs.then([&](QDialog& shown) {
        offered = offeredBy(shown);
        auto* list = shown.findChild<QComboBox*>("printers");
        for (int i = 0; list != nullptr && i < list->count(); ++i) {
            entries << list->itemText(i);
        }
        for (const char* part : {"gbPrintRange", "filename", "fileBrowser", "copies"}) {
            auto* widget = shown.findChild<QWidget*>(part);
            if (widget != nullptr && !widget->isHidden()) {
                visible << part;
            }
        }
        cancelDialog()(shown);
    });
    EXPECT_FALSE(dialog.execute());
    EXPECT_EQ(offered, queue); // the system's default printer
    EXPECT_TRUE(entries.contains(queue));
    EXPECT_TRUE(entries.contains(printToFileEntry()));
    EXPECT_EQ(visible, QStringList{"copies"});
    EXPECT_TRUE(dialogs.allAnswered());
}

TEST(PrintDialogTest, ShowsTheChoiceOfTheLastOkAgainAndForgetsACancelledOne) {
    REQUIRE_PRINTER();
    const QString queue = qEnvironmentVariable("CUPS_PDF_QUEUE");
    const QString toFile = printToFileEntry();
    ScriptedDialogs dialogs;
    Printer printer;
    PrintDialog dialog(printer);
    // Picks an entry, then cancels: the dialog applies a pick at once.
    auto pickThenCancel = [](const QString& entry) {
        return [entry](QDialog& shown) {
            auto* list = shown.findChild<QComboBox*>("printers");
            list->setCurrentIndex(list->findText(entry));
            cancelDialog()(shown);
        };
    };
    const struct {
        ScriptedDialogs::Answer answer;
        bool ok;
        QString offered;  // as the dialog opens
        bool printToFile; // afterwards
    } steps[] = {
        {printOn(toFile), true, queue, true},          {cancelDialog(), false, toFile, true},
        {pickThenCancel(queue), false, toFile, true},  {printOn(queue), true, toFile, false},
        {pickThenCancel(toFile), false, queue, false}, {cancelDialog(), false, queue, false},
    };
    int n = 0;
    for (const auto& step : steps) {
        QString offered;
        dialogs.then(noting(offered, step.answer));
        EXPECT_EQ(dialog.execute(), step.ok) << "step " << n;
        EXPECT_EQ(offered, step.offered) << "step " << n;
        EXPECT_EQ(dialog.printToFile(), step.printToFile) << "step " << n;
        ++n;
    }
    // Printing goes to the queue chosen last, not to a file.
    EXPECT_EQ(printer.qprinter().outputFormat(), QPrinter::NativeFormat);
    EXPECT_EQ(printer.qprinter().printerName(), queue);
    EXPECT_TRUE(printer.qprinter().outputFileName().isEmpty());
    EXPECT_EQ(dialogs.shown().size(), std::size(steps)); // no box of Qt's own
}

} // namespace
