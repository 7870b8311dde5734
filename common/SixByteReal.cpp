#include "SixByteReal.h"

#include <bit>
#include <cstring>

static_assert(std::endian::native == std::endian::little,
              "the six bytes are read as one little-endian number");

namespace {

// The two exponent biases: 16383 for the extended value, 129 for ours.
constexpr int kBiasDifference = 16383 - 129;
constexpr std::uint64_t kIntegerBit = std::uint64_t{1} << 63;

struct ExtendedFields {
    std::uint64_t significand;
    std::uint16_t signAndExponent;
};

ExtendedFields split(long double x) {
    // x86-64 stores the significand in bytes 0..7 and sign/exponent in 8..9.
    unsigned char raw[sizeof(long double)];
    std::memcpy(raw, &x, sizeof x);
    ExtendedFields f;
    std::memcpy(&f.significand, raw, 8);
    std::memcpy(&f.signAndExponent, raw + 8, 2);
    return f;
}

long double join(std::uint64_t significand, std::uint16_t signAndExponent) {
    unsigned char raw[sizeof(long double)] = {};
    std::memcpy(raw, &significand, 8);
    std::memcpy(raw + 8, &signAndExponent, 2);
    long double x;
    std::memcpy(&x, raw, sizeof x);
    return x;
}

} // namespace

long double SixByteToExtended(const SixByteReal& r) {
    // The six bytes as one little-endian 48-bit number, read as 4 + 2 bytes
    // straight into registers (a 6-byte copy into a zeroed word would stall).
    std::uint32_t low;
    std::uint16_t high;
    std::memcpy(&low, r.bytes, 4);
    std::memcpy(&high, r.bytes + 4, 2);
    const std::uint64_t bits = low | (std::uint64_t{high} << 32);
    const std::uint64_t e = bits & 0xFF;
    if (e == 0)
        return join(0, 0);
    const auto sign = static_cast<std::uint16_t>((bits >> 32) & 0x8000);
    const std::uint64_t fraction = (bits >> 8) & ((std::uint64_t{1} << 39) - 1);
    return join(kIntegerBit | (fraction << 24),
                static_cast<std::uint16_t>(sign | (e + kBiasDifference)));
}

void ExtendedToSixByte(long double x, SixByteReal& r) {
    const ExtendedFields f = split(x);
    int exponent = f.signAndExponent & 0x7FFF;
    if (exponent == 0x7FFF)
        throw EOverflow(); // infinities and NaNs

    // Keep the top 40 bits; only the first dropped bit decides, so ties go
    // away from zero. Written without branches: the rounding bit of real
    // data is a coin toss.
    const std::uint64_t m = f.significand;
    const std::uint64_t rounded = m + (((m >> 23) & 1) << 24);
    const bool carried = rounded < m; // out of bit 63: 1.111...1 became 10.000...0
    exponent += carried;

    const int e = exponent - kBiasDifference;
    if (e <= 0) {
        r = SixByteReal{};
        return;
    }
    if (e >= 256)
        throw EOverflow();

    // Bits 62..24 of the significand become the fraction (a carry leaves them
    // all zero), and the sign takes the place of the integer bit.
    const std::uint64_t fraction = (rounded >> 24) & ((std::uint64_t{1} << 39) - 1);
    const std::uint64_t sign = (f.signAndExponent >> 15) & 1;
    const std::uint64_t bits = static_cast<std::uint64_t>(e) | (fraction << 8) | (sign << 47);
    std::memcpy(r.bytes, &bits, 6);
}
