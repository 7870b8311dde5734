// Test entry for the order output: a QApplication for the printing code.
#include <QApplication>

#include <gtest/gtest.h>

#include <cstdlib>

int main(int argc, char** argv) {
    testing::InitGoogleTest(&argc, argv);
    // Test discovery runs at build time, without a display.
    if (GTEST_FLAG_GET(list_tests)) {
        return RUN_ALL_TESTS();
    }
#ifdef ORDER_TEST_WITHOUT_PRINTER
    // libcups settles on its scheduler at first use: it must meet the one
    // without printers from the start.
    if (const char* empty = std::getenv("CUPS_SERVER_EMPTY")) {
        setenv("CUPS_SERVER", empty, 1);
    }
#endif
    QApplication app(argc, argv);
    return RUN_ALL_TESTS();
}
