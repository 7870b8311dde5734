// Test main for code that needs the application object.
#include "platform/Application.h"

#include <gtest/gtest.h>

int main(int argc, char** argv) {
    testing::InitGoogleTest(&argc, argv);
    if (testing::GTEST_FLAG(list_tests)) {
        return RUN_ALL_TESTS(); // test discovery: no display needed
    }
    platform::Application app(argc, argv);
    app.setTitle(QStringLiteral("Order"));
    return RUN_ALL_TESTS();
}
