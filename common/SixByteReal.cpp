#include "SixByteReal.h"

#include <cstring>

namespace {

// The two exponent biases: 16383 for the extended value, 129 for ours.
constexpr int kBiasDifference = 16383 - 129;
constexpr std::uint64_t kIntegerBit = std::uint64_t{1} << 63;
constexpr std::uint64_t kFirstDroppedBit = std::uint64_t{1} << 23;
constexpr std::uint64_t kLowestKeptBit = std::uint64_t{1} << 24;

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
    const unsigned e = r.bytes[0];
    if (e == 0)
        return join(0, 0);
    std::uint64_t fraction = 0; // bytes 1..5 as a 40-bit little-endian number
    for (int i = 5; i >= 1; --i)
        fraction = (fraction << 8) | r.bytes[i];
    const std::uint16_t sign = (fraction >> 39) ? 0x8000 : 0;
    fraction &= (std::uint64_t{1} << 39) - 1;
    const std::uint64_t significand = kIntegerBit | (fraction << 24);
    return join(significand, static_cast<std::uint16_t>(sign | (e + kBiasDifference)));
}

void ExtendedToSixByte(long double x, SixByteReal& r) {
    const ExtendedFields f = split(x);
    const bool negative = (f.signAndExponent & 0x8000) != 0;
    int exponent = f.signAndExponent & 0x7FFF;
    if (exponent == 0x7FFF)
        throw EOverflow(); // infinities and NaNs

    // Keep the top 40 bits; only the first dropped bit decides, so ties go
    // away from zero.
    std::uint64_t m = f.significand;
    if (m & kFirstDroppedBit) {
        const std::uint64_t rounded = m + kLowestKeptBit;
        if (rounded < m) { // carried out of bit 63
            m = kIntegerBit;
            ++exponent;
        } else {
            m = rounded;
        }
    }

    const int e = exponent - kBiasDifference;
    if (e <= 0) {
        r = SixByteReal{};
        return;
    }
    if (e >= 256)
        throw EOverflow();

    // Bits 63..24 of m become bytes 5..1, with the integer bit giving way to
    // the sign.
    std::uint64_t fraction = (m >> 24) & ((std::uint64_t{1} << 39) - 1);
    if (negative)
        fraction |= std::uint64_t{1} << 39;
    r.bytes[0] = static_cast<std::uint8_t>(e);
    for (int i = 1; i <= 5; ++i) {
        r.bytes[i] = static_cast<std::uint8_t>(fraction);
        fraction >>= 8;
    }
}
