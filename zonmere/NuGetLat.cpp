// The one export of libZonmere.so.
#include "Zonmere.h"

#include <bit>
#include <cstring>
#include <string_view>

#include "IntegerConversion.h"
#include "LatTable.h"

namespace zonmere::detail {

namespace {

// Characters [first, first + count) of the text, cut at its end: a short
// text gives short or empty pieces and nothing past it is read.
std::string_view piece(std::string_view text, std::size_t first, std::size_t count) {
    return first < text.size() ? text.substr(first, count) : std::string_view();
}

// Any text but five digits: each piece by the integer rules, the suffix
// first, so that when several pieces are bad the suffix's error is raised.
// Kept out of line, so the usual call carries none of its weight.
[[gnu::noinline, gnu::cold]] long double convertPieces(std::string_view text) {
    const std::int32_t suffix = textToInt(piece(text, 2, 3));
    const std::int32_t firstDigit = textToInt(piece(text, 0, 1));
    const std::int32_t secondDigit = textToInt(piece(text, 1, 1));
    // One-character texts convert only when they are digits, so 0..99.
    return LookupLat(10 * firstDigit + secondDigit, suffix);
}

// The first five characters of a text of at least five, in bytes 3..7 of
// the word, counting from its least significant byte (bytes 0..2 are three
// bytes of the length). One 8-byte load that starts 3 bytes into the text's
// header and ends on the fifth character, so it reads nothing outside the
// header and the text; on a big-endian machine the word is turned round, so
// that the character at the lowest address is still the lowest byte.
std::uint64_t loadFirstFive(const char* zip) {
    std::uint64_t word;
    std::memcpy(&word, zip - 3, sizeof word);
    if constexpr (std::endian::native == std::endian::big)
        word = __builtin_bswap64(word);
    return word;
}

constexpr std::uint64_t kCharBytes = 0xFFFFFFFFFF000000;

// Whether bytes 3..7 are all '0'..'9', with no branch per character: a byte
// below '0' sets its top bit when '0' is taken away, one above '9' when 0x46
// is added, and one of 0x80 or more has it already. A borrow or carry
// between bytes only starts at a byte that fails by itself.
bool allDigits(std::uint64_t word) {
    constexpr std::uint64_t zeros = 0x3030303030303030 & kCharBytes;
    constexpr std::uint64_t aboveNine = 0x4646464646464646 & kCharBytes;
    constexpr std::uint64_t topBits = 0x8080808080808080 & kCharBytes;
    return (((word - zeros) | (word + aboveNine) | word) & topBits) == 0;
}

// The number that the five digits in bytes 3..7 write, read as the eight
// digits "000ddddd" (byte 0 the most significant): adjacent digits are
// paired, then the four pairs combined, with two multiplications.
std::uint32_t fiveDigitNumber(std::uint64_t word) {
    std::uint64_t v = word & 0x0F0F0F0F0F0F0F0F & kCharBytes;
    v = v * 10 + (v >> 8); // byte 2k: 10 * digit 2k + digit 2k+1
    constexpr std::uint64_t pairs = 0x000000FF000000FF;
    v = (v & pairs) * (100 + (1000000ULL << 32)) + ((v >> 16) & pairs) * (1 + (10000ULL << 32));
    return static_cast<std::uint32_t>(v >> 32);
}

} // namespace

} // namespace zonmere::detail

// The caller's reference keeps the text alive for the call, so the count is
// neither taken nor written: it ends the call as it began on every way out,
// and a constant text is only ever read. The length is read once.
extern "C" ZONMERE_EXPORT long double NuGetLat(const char* zip) {
    using namespace zonmere::detail;
    std::int32_t length = 0;
    if (zip)
        std::memcpy(&length, zip - sizeof(std::int32_t), sizeof length);
    if (length >= 5) [[likely]] {
        const std::uint64_t word = loadFirstFive(zip);
        if (allDigits(word)) [[likely]] {
            // Five digits convert to the same prefix and suffix under the
            // integer rules, and prefix * 1000 + suffix is their number. The
            // stored double is the answer the six-byte real widens to, so
            // loading it is the whole conversion.
            return LatTable::values[LatTable::slots[fiveDigitNumber(word)]];
        }
    }
    // A length below zero is no text we can read; treat it as empty.
    return convertPieces(std::string_view(zip, length > 0 ? static_cast<std::size_t>(length) : 0));
}
