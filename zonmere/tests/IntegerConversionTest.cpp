#include "IntegerConversion.h"

#include <gtest/gtest.h>

#include <string>

using zonmere::detail::EConvertError;
using zonmere::detail::textToInt;

namespace {

using namespace std::string_literals;

struct Good {
    std::string text;
    std::int32_t value;
};

const Good kGood[] = {
    {"0", 0},
    {"7", 7},
    {"007", 7},
    {"  7", 7},
    {"+7", 7},
    {"-7", -7},
    {" -7", -7},
    {"-0", 0},
    {"2147483647", 2147483647},
    {"-2147483647", -2147483647},
    {"00000000002147483647", 2147483647}, // leading zeros do not count
    {"$A", 10},
    {"$a", 10},
    {" $2D", 45},
    {"$7FFFFFFF", 2147483647},
    {"$FFFFFFFF", -1}, // the 32-bit pattern
    {"$80000000", -2147483647 - 1},
    {"$0000000000FF", 255}, // eight significant digits at most, zeros ahead are free
    {"12\0xyz"s, 12},       // the text ends at its first NUL
};

TEST(IntegerConversion, ConvertsDecimalAndHexadecimal) {
    for (const Good& c : kGood)
        EXPECT_EQ(textToInt(c.text), c.value) << c.text;
}

// Every failure quotes the text it was given, up to its first NUL.
TEST(IntegerConversion, RefusesWithTheTextInTheMessage) {
    const std::string bad[] = {
        "",    " ",          "   ",         "-",           "+",          "$",
        " $",  "2147483648", "-2147483648", "99999999999", "$100000000", "0x1",
        "7 ",  "7a",         "- 7",         "+-7",         "--7",        "-$7",
        "$-7", "$ 7",        "1.5",         "$G",          "1,000",      "\t7",
    };
    for (const std::string& text : bad) {
        try {
            textToInt(text);
            ADD_FAILURE() << "converted '" << text << "'";
        } catch (const EConvertError& e) {
            EXPECT_EQ(e.message(), "'" + text + "' is not a valid integer value");
        }
    }
    try {
        textToInt("\0"
                  "7"s);
        ADD_FAILURE() << "converted a text that ends before its first character";
    } catch (const EConvertError& e) {
        EXPECT_STREQ(e.what(), "'' is not a valid integer value");
    }
}

} // namespace
