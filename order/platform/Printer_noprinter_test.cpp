// Against a scheduler without any printer (CUPS_SERVER_EMPTY of
// scripts/lib/cups.sh; the test main points libcups there).
#include "Printer.h"
#include "TextOutput.h"

#include <gtest/gtest.h>

namespace {

TEST(NoPrinter, NeitherDialogNorJobWithoutADefaultPrinter) {
    if (qEnvironmentVariableIsEmpty("CUPS_SERVER_EMPTY")) {
        GTEST_SKIP() << "needs the private print scheduler without printers: CUPS_SERVER_EMPTY "
                        "is not set (scripts/test.sh sets it)";
    }
    Printer printer;
    try {
        printer.forDialog();
        ADD_FAILURE() << "a printer for the dialog without any printer";
    } catch (const EPrinter& e) {
        EXPECT_STREQ(e.what(), "There is no default printer currently selected");
    }
    EXPECT_FALSE(printer.printToFile());

    TextOutput output;
    output.assignPrinter(printer);
    EXPECT_THROW(output.rewrite(), EPrinter);
    EXPECT_FALSE(output.isOpen());
    EXPECT_FALSE(printer.printing());
}

} // namespace
