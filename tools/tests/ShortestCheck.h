// Checks a decimal text against the six-byte real it stands for, without the
// code under test: the text read back with strtold and narrowed gives the
// same six bytes, and neither decimal of one digit fewer next to the value
// does (the values that narrow to the six bytes form one interval, so no
// other decimal of fewer digits can).
#pragma once

#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <regex>
#include <string>

#include "SixByteReal.h"

namespace lookup::testing {

inline bool readsBackAs(const std::string& text, const SixByteReal& r) {
    char* end;
    const long double x = std::strtold(text.c_str(), &end);
    if (*end != '\0')
        return false;
    SixByteReal back;
    try {
        ExtendedToSixByte(x, back);
    } catch (const EOverflow&) {
        return false;
    }
    return back == r;
}

inline std::string hex(const SixByteReal& r) {
    char text[24];
    std::snprintf(text, sizeof text, "%02X %02X %02X %02X %02X %02X", r.bytes[0], r.bytes[1],
                  r.bytes[2], r.bytes[3], r.bytes[4], r.bytes[5]);
    return text;
}

inline ::testing::AssertionResult isShortestDecimal(const std::string& text, const SixByteReal& r) {
    static const std::regex shape("-?(0|[1-9][0-9]*)\\.([0-9]*[1-9]|0)");
    if (!std::regex_match(text, shape))
        return ::testing::AssertionFailure() << "'" << text << "' is not written out in full";
    if (!readsBackAs(text, r))
        return ::testing::AssertionFailure() << "'" << text << "' does not read back as " << hex(r);

    // Its significant digits: no leading zeros, no trailing ones.
    std::string digits;
    for (const char c : text) {
        if (c >= '0' && c <= '9' && !(digits.empty() && c == '0'))
            digits += c;
    }
    digits.erase(digits.find_last_not_of('0') + 1);
    if (digits.size() <= 1)
        return ::testing::AssertionSuccess();
    const std::size_t fewer = digits.size() - 1;

    // Every digit of the value (at most 129 for a six-byte real), then the
    // decimals of `fewer` digits just under and just over it.
    const double value = std::fabs(static_cast<double>(SixByteToExtended(r)));
    char exact[160];
    const char* end =
        std::to_chars(exact, exact + sizeof exact, value, std::chars_format::scientific, 140).ptr;
    const std::string all(exact, static_cast<std::size_t>(end - exact));
    const int exponent = std::stoi(all.substr(all.find('e') + 1));
    const std::string mantissa = all.substr(0, 1) + all.substr(2, all.find('e') - 2);
    const std::string under = mantissa.substr(0, fewer);
    const auto scaled = [&](const std::string& d) {
        return (text[0] == '-' ? "-" : "") + d + "e" +
               std::to_string(exponent - static_cast<int>(fewer) + 1);
    };
    const std::string over = std::to_string(std::stoull(under) + 1);
    for (const std::string& shorter : {scaled(under), scaled(over)}) {
        if (readsBackAs(shorter, r))
            return ::testing::AssertionFailure()
                   << "'" << text << "' for " << hex(r) << ": " << shorter << " is shorter";
    }
    return ::testing::AssertionSuccess();
}

} // namespace lookup::testing
