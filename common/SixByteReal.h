// The 48-bit real in which prices and latitudes are held, and its two
// conversions to and from the 80-bit extended value (x86 long double).
//
// Layout, byte 0 first: byte 0 is the exponent biased by 129 (0 means zero),
// bytes 1..5 hold the 39-bit fraction low byte first, and the top bit of
// byte 5 is the sign. There are no infinities, NaNs or denormals.
#pragma once

#include <cstdint>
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
static_assert(std::is_trivially_copyable_v<SixByteReal>);

// Exact; never fails. Exponent byte 0 gives +0.0 whatever the other bytes hold.
long double SixByteToExtended(const SixByteReal& r);

// Stores the nearest six-byte real into r, halfway cases away from zero.
// Values below 2^-128 after rounding become six zero bytes. Values of 2^127
// or more after rounding, infinities and NaNs throw EOverflow and leave r as
// it was. Works on the bit fields only, so the FPU's rounding mode and
// precision control do not matter.
void ExtendedToSixByte(long double x, SixByteReal& r);
