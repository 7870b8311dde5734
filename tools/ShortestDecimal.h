// The shortest decimal text of a six-byte real: the fewest significant
// digits that, read back (strtold, std::from_chars) and narrowed with
// ExtendedToSixByte, give the same six bytes. Written out in full, with a
// point and at least one digit after it: 41.138069, 40.0, -0.5, 0.0.
#pragma once

#include <cstddef>
#include <string>

#include "SixByteReal.h"

namespace lookup {

// Enough for any six-byte real: 2^127 written out is 39 digits and ".0",
// 2^-128 is "0.", 38 zeros and at most 14 digits; a sign.
inline constexpr std::size_t kShortestDecimalCapacity = 64;

// Writes the text of r into out, which holds kShortestDecimalCapacity
// characters; returns its length. No NUL is written.
std::size_t formatShortestDecimal(const SixByteReal& r, char* out);

std::string shortestDecimal(const SixByteReal& r);

namespace detail {

// The same text found only by reading candidates back, digit count by digit
// count: slow, but it works for every value and on every long double. The
// fast path of formatShortestDecimal falls back to it, and tests compare the
// two.
std::string shortestDecimalByReadingBack(const SixByteReal& r);

} // namespace detail

} // namespace lookup
