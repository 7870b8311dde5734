#include "IntegerConversion.h"

#include <string>

namespace zonmere::detail {

namespace {

constexpr std::uint64_t kDecimalLimit = 2147483647; // and -2147483648 is refused too

int hexDigit(char c) {
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    return -1;
}

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

} // namespace

namespace {

// Appended piece by piece: GCC 12 at -O3 reports a false overlap (-Wrestrict)
// in the inlined "'" + std::string inserting at the front.
std::string notAnIntegerMessage(std::string_view text) {
    constexpr std::string_view tail = "' is not a valid integer value";
    std::string message;
    message.reserve(1 + text.size() + tail.size());
    message += '\'';
    message += text;
    message += tail;
    return message;
}

} // namespace

EConvertError::EConvertError(std::string_view text) : Exception(notAnIntegerMessage(text)) {}

std::int32_t textToInt(std::string_view text) {
    // What the conversion sees ends at the first NUL; so does the message,
    // which would otherwise be cut there by every reader of what().
    text = text.substr(0, text.find('\0'));
    std::size_t i = text.find_first_not_of(' ');
    if (i == std::string_view::npos)
        throw EConvertError(text);

    if (text[i] == '$') {
        if (++i == text.size())
            throw EConvertError(text);
        std::uint32_t value = 0;
        int significant = 0;
        for (; i < text.size(); ++i) {
            const int digit = hexDigit(text[i]);
            if (digit < 0)
                throw EConvertError(text);
            if (value != 0 || digit != 0)
                ++significant;
            if (significant > 8)
                throw EConvertError(text);
            value = value << 4 | static_cast<std::uint32_t>(digit);
        }
        return static_cast<std::int32_t>(value);
    }

    const bool negative = text[i] == '-';
    if (negative || text[i] == '+')
        ++i;
    if (i == text.size())
        throw EConvertError(text);
    std::uint64_t value = 0; // wide enough for one digit past the limit
    for (; i < text.size(); ++i) {
        if (!isDigit(text[i]))
            throw EConvertError(text);
        value = value * 10 + static_cast<std::uint64_t>(text[i] - '0');
        if (value > kDecimalLimit)
            throw EConvertError(text);
    }
    const auto magnitude = static_cast<std::int32_t>(value);
    return negative ? -magnitude : magnitude;
}

} // namespace zonmere::detail
