// The 48-bit real in which prices and latitudes are held, and its two
// conversions to and from the extended value, which is the platform's
// long double: the x87 80-bit format on amd64 and i386, IEEE binary128 on
// arm64, s390x and ppc64el, a double on armhf. Every six-byte real is a
// double exactly, so it widens exactly on each.
//
// Layout, byte 0 first: byte 0 is the exponent biased by 129 (0 means zero),
// bytes 1..5 hold the 39-bit fraction low byte first, and the top bit of
// byte 5 is the sign. There are no infinities, NaNs or denormals.
#pragma once

#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <type_traits>

#include "Exception.h"

// 1 where long double is the x87 80-bit format stored low byte first: there
// the conversions work on its bit fields directly. Elsewhere they take the
// value apart arithmetically, which is exact in any binary format.
#if __LDBL_MANT_DIG__ == 64 && __LDBL_MAX_EXP__ == 16384 &&                                        \
    __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__
#define SIXBYTE_X87_EXTENDED 1
#else
#define SIXBYTE_X87_EXTENDED 0
#endif
static_assert(SIXBYTE_X87_EXTENDED == (std::numeric_limits<long double>::digits == 64 &&
                                       std::numeric_limits<long double>::max_exponent == 16384 &&
                                       std::endian::native == std::endian::little));
static_assert(std::numeric_limits<long double>::radix == 2 &&
                  std::numeric_limits<long double>::digits >= 53,
              "every six-byte real must be an extended value exactly");

struct SixByteReal {
    std::uint8_t bytes[6];

    friend bool operator==(const SixByteReal&, const SixByteReal&) = default;
};

static_assert(sizeof(SixByteReal) == 6 && alignof(SixByteReal) == 1);
static_assert(std::is_trivially_copyable_v<SixByteReal>);

namespace sixbyte_detail {

inline constexpr std::uint64_t kFractionMask = (std::uint64_t{1} << 39) - 1;

// Out of line and cold, so that callers carry no copy of the throw.
[[noreturn, gnu::cold]] void throwOverflow();

// Any binary format: the six bytes read one at a time, the value made by
// scaling its 40-bit significand, which a double holds exactly.
inline long double widenByValue(const SixByteReal& r) {
    const int e = r.bytes[0];
    if (e == 0)
        return 0.0L;
    const std::uint64_t significand =
        std::uint64_t{1} << 39 | std::uint64_t{r.bytes[5] & 0x7Fu} << 32 |
        std::uint64_t{r.bytes[4]} << 24 | std::uint64_t{r.bytes[3]} << 16 |
        std::uint64_t{r.bytes[2]} << 8 | r.bytes[1];
    const double magnitude = std::ldexp(static_cast<double>(significand), e - 129 - 39);
    return (r.bytes[5] & 0x80) ? -magnitude : magnitude;
}

// Any binary format: the top 41 significant bits of |x|, exact by scaling;
// the 41st is the first dropped bit, which alone decides the rounding, so
// ties go away from zero on the value's full precision.
inline void narrowByValue(long double x, SixByteReal& r) {
    if (!std::isfinite(x))
        throwOverflow();
    if (x == 0) {
        r = SixByteReal{};
        return;
    }
    int exponent; // |x| = fraction * 2^exponent, fraction in [0.5, 1)
    const long double fraction = std::frexp(std::fabs(x), &exponent);
    const long double scaled = std::ldexp(fraction, 41);
    auto top = static_cast<std::uint64_t>(scaled);
    if (static_cast<long double>(top) > scaled) // a format made of two doubles may round up
        --top;
    std::uint64_t significand = (top >> 1) + (top & 1);
    if (significand >> 40) { // 1.111...1 became 10.000...0
        significand >>= 1;
        ++exponent;
    }
    const int e = exponent + 128;
    if (e <= 0) {
        r = SixByteReal{};
        return;
    }
    if (e >= 256)
        throwOverflow();
    r.bytes[0] = static_cast<std::uint8_t>(e);
    for (int k = 1; k <= 4; ++k)
        r.bytes[k] = static_cast<std::uint8_t>(significand >> (8 * (k - 1)));
    r.bytes[5] =
        static_cast<std::uint8_t>((significand >> 32 & 0x7F) | (std::signbit(x) ? 0x80 : 0));
}

#if SIXBYTE_X87_EXTENDED

// The two exponent biases: 16383 for the extended value, 129 for ours.
inline constexpr int kBiasDifference = 16383 - 129;
inline constexpr std::uint64_t kDoubleBiasDifference = 1023 - 129;

// x87: the fields moved into place with integer operations only.
inline long double widenX87(const SixByteReal& r) {
    // The six bytes as one little-endian 48-bit number, read as 4 + 2 bytes
    // straight into registers (a 6-byte copy into a zeroed word would stall).
    std::uint32_t low;
    std::uint16_t high;
    std::memcpy(&low, r.bytes, 4);
    std::memcpy(&high, r.bytes + 4, 2);
    const std::uint64_t bits = low | (std::uint64_t{high} << 32);
    const std::uint64_t e = bits & 0xFF;
    // Loading a double widens it exactly whatever the FPU's settings. Going
    // through a double lets the value cross memory as one 8-byte store and
    // an 8-byte load of the same place, which the processor forwards, where
    // ten bytes written in two pieces would stall.
    const std::uint64_t doubleBits = e == 0 ? 0
                                            : ((bits & (std::uint64_t{1} << 47)) << 16) |
                                                  ((e + kDoubleBiasDifference) << 52) |
                                                  (((bits >> 8) & kFractionMask) << 13);
    double d;
    std::memcpy(&d, &doubleBits, sizeof d);
    return d;
}

// x87: works on the bit fields only, so the FPU's rounding mode and
// precision control do not matter.
inline void narrowX87(long double x, SixByteReal& r) {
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

#endif

} // namespace sixbyte_detail

// Both conversions are inline: a caller whose value sits in memory has its
// bits read and written there directly, instead of sending the value through
// the x87 stack and memory again to cross a call.

// Exact; never fails. Exponent byte 0 gives +0.0 whatever the other bytes hold.
inline long double SixByteToExtended(const SixByteReal& r) {
#if SIXBYTE_X87_EXTENDED
    return sixbyte_detail::widenX87(r);
#else
    return sixbyte_detail::widenByValue(r);
#endif
}

// Stores the nearest six-byte real into r, halfway cases away from zero.
// Values below 2^-128 after rounding become six zero bytes. Values of 2^127
// or more after rounding, infinities and NaNs throw EOverflow and leave r as
// it was.
inline void ExtendedToSixByte(long double x, SixByteReal& r) {
#if SIXBYTE_X87_EXTENDED
    sixbyte_detail::narrowX87(x, r);
#else
    sixbyte_detail::narrowByValue(x, r);
#endif
}
