// The shortest decimal text of a six-byte real: the fewest significant
// digits that, read back (strtold, std::from_chars) and narrowed with
// ExtendedToSixByte, give the same six bytes. Written out in full, with a
// point and at least one digit after it: 41.138069, 40.0, -0.5, 0.0.
#pragma once

#include <string>

#include "SixByteReal.h"

namespace lookup {

std::string shortestDecimal(const SixByteReal& r);

namespace detail {

// The same text found only by reading candidates back, digit count by digit
// count: slow, but it works for every value and on every long double. The
// interval method of shortestDecimal falls back to it, and tests compare the
// two.
std::string shortestDecimalByReadingBack(const SixByteReal& r);

} // namespace detail

} // namespace lookup
