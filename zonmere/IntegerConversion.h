// The text-to-integer conversion of NuGetLat's pieces, and its error.
#pragma once

#include <cstdint>
#include <string_view>

#include "Exception.h"

namespace zonmere::detail {

// A text that is not an integer; the message quotes the text.
class EConvertError : public Exception {
public:
    explicit EConvertError(std::string_view text);
};

// Decimal in -2147483647..2147483647, or "$" and at most eight significant hex
// digits giving their 32-bit pattern. The text ends at its first NUL; leading
// blanks are skipped; a "-" or "+" must be followed by a decimal digit.
// Anything else, a trailing blank or "0x" included, throws EConvertError.
std::int32_t textToInt(std::string_view text);

} // namespace zonmere::detail
