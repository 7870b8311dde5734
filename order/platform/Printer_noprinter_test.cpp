// Against a scheduler without any printer (CUPS_SERVER_EMPTY of
// scripts/lib/cups.sh; the test main points libcups there).
#include "Printer.h"
#include "TextOutput.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

TEST(NoPrinter, TheDialogOpensOnPrintToFileAndAPdfNeedsNoPrinter) {
    if (qEnvironmentVariableIsEmpty("CUPS_SERVER_EMPTY")) {
        GTEST_SKIP() << "needs the private print scheduler without printers: CUPS_SERVER_EMPTY "
                        "is not set (scripts/test.sh sets it)";
    }
    Printer printer;
    EXPECT_EQ(printer.forDialog().outputFormat(), QPrinter::PdfFormat); // print to file
    EXPECT_FALSE(printer.printToFile()); // until the dialog closes with OK

    // Printing itself needs a printer: refused before a job begins.
    TextOutput output;
    output.assignPrinter(printer);
    EXPECT_THROW(output.rewrite(), EPrinter);
    EXPECT_FALSE(output.isOpen());
    EXPECT_FALSE(printer.printing());

    // The pages as a PDF do not.
    QTemporaryDir folder;
    const QString pdf = folder.filePath("order.pdf");
    output.assignPdfFile(printer, pdf);
    output.rewrite();
    EXPECT_TRUE(printer.printing());
    output.write(u"   Name:");
    output.writeLine();
    output.close();
    EXPECT_FALSE(printer.printing());
    QFile saved(pdf);
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
    EXPECT_TRUE(saved.readAll().startsWith("%PDF-"));
}

} // namespace
