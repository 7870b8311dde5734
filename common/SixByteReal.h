// The 48-bit real in which prices and latitudes are held, and its two
// conversions to and from the 80-bit extended value (x86 long double).
//
// Layout, byte 0 first: byte 0 is the exponent biased by 129 (0 means zero),
// bytes 1..5 hold the 39-bit fraction low byte first, and the top bit of
// byte 5 is the sign. There are no infinities, NaNs or denormals.
#pragma once

#include <bit>
#include <cstdint>
#include <cstring>
#include <limits>
#include <type_traits>

#include "Exception.h"

static_assert(sizeof(long double) >= 10 && std::numeric_limits<long double>::digits == 64,
              "long double must be the 80-bit extended format");

struct SixByteReal {
    std::uint8_t bytes[6];

    friend bool operator==(const SixByteReal&, const SixByteReal&) = default;
};

static_assert(sizeof(SixByteReal) == 6 && alignof(SixByteReal) == 1);
static_assert(std::endian::native == std::endian::little,
              "the six bytes are read as one little-endian number");
static_assert(std::is_trivially_copyable_v<SixByteReal>);

namespace sixbyte_detail {

// The two exponent biases: 16383 for the extended value, 129 for ours.
inline constexpr int kBiasDifference = 16383 - 129;
inline constexpr std::uint64_t kDoubleBiasDifference = 1023 - 129;
inline constexpr std::uint64_t kFractionMask = (std::uint64_t{1} << 39) - 1;

// Out of line and cold, so that callers carry no copy of the throw.
[[noreturn, gnu::cold]] void throwOverflow();

} // namespace sixbyte_detail

// Both conversions are inline: a caller whose value sits in memory has its
// bits read and written there directly, instead of sending the value through
// the x87 stack and memory again to cross a call.

// Exact; never fails. Exponent byte 0 gives +0.0 whatever the other bytes hold.
inline long double SixByteToExtended(const SixByteReal& r) {
    using namespace sixbyte_detail;
    // The six bytes as one little-endian 48-bit number, read as 4 + 2 bytes
    // straight into registers (a 6-byte copy into a zeroed word would stall).
    std::uint32_t low;
    std::uint16_t high;
    std::memcpy(&low, r.bytes, 4);
    std::memcpy(&high, r.bytes + 4, 2);
    const std::uint64_t bits = low | (std::uint64_t{high} << 32);
    const std::uint64_t e = bits & 0xFF;
    // Every six-byte real is a double exactly (40 significant bits, an
    // exponent within +-128), and loading a double widens it exactly whatever
    // the FPU's settings. Going through a double lets the value cross memory
    // as one 8-byte store and an 8-byte load of the same place, which the
    // processor forwards, where ten bytes written in two pieces would stall.
    const std::uint64_t doubleBits = e == 0 ? 0
                                            : ((bits & (std::uint64_t{1} << 47)) << 16) |
                                                  ((e + kDoubleBiasDifference) << 52) |
                                                  (((bits >> 8) & kFractionMask) << 13);
    double d;
    std::memcpy(&d, &doubleBits, sizeof d);
    return d;
}

// Stores the nearest six-byte real into r, halfway cases away from zero.
// Values below 2^-128 after rounding become six zero bytes. Values of 2^127
// or more after rounding, infinities and NaNs throw EOverflow and leave r as
// it was. Works on the bit fields only, so the FPU's rounding mode and
// precision control do not matter.
inline void ExtendedToSixByte(long double x, SixByteReal& r) {
    using namespace sixbyte_detail;
    unsigned char raw[sizeof(long double)];
    std::memcpy(raw, &x, sizeof x);
    std::uint64_t m;
    std::uint16_t signAndExponent;
    std::memcpy(&m, raw, 8);
    std::memcpy(&signAndExponent, raw + 8, 2);
    int exponent = signAndExponent & 0x7FFF;
    if (exponent == 0x7FFF)
        throwOverflow(); // infinities and NaNs

    // Keep the top 40 bits; only the first dropped bit decides, so ties go
    // away from zero. Written without branches: the rounding bit of real
    // data is a coin toss.
    const std::uint64_t rounded = m + (((m >> 23) & 1) << 24);
    const bool carried = rounded < m; // out of bit 63: 1.111...1 became 10.000...0
    exponent += carried;

    const int e = exponent - kBiasDifference;
    if (e <= 0) {
        r = SixByteReal{};
        return;
    }
    if (e >= 256)
        throwOverflow();

    // Bits 62..24 of the significand become the fraction (a carry leaves them
    // all zero), and the sign takes the place of the integer bit.
    const std::uint64_t fraction = (rounded >> 24) & kFractionMask;
    const std::uint64_t sign = (signAndExponent >> 15) & 1;
    const std::uint64_t bits = static_cast<std::uint64_t>(e) | (fraction << 8) | (sign << 47);
    std::memcpy(r.bytes, &bits, 6);
}
