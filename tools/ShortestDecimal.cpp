#include "ShortestDecimal.h"

#include <algorithm>
#include <cassert>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <system_error>

namespace lookup {

namespace {

// Enough for any six-byte real: 2^127 written out is 39 digits and ".0",
// 2^-128 is "0.", 38 zeros and at most 14 digits; a sign.
constexpr std::size_t kCapacity = 64;

// digits × 10^exponent.
struct Decimal {
    std::uint64_t digits;
    int exponent;
};

// Whether the decimal, read back as a long double and narrowed, gives r.
bool readsBackAs(Decimal d, const SixByteReal& r) {
    char text[48];
    char* end = std::to_chars(text, text + 24, d.digits).ptr;
    *end++ = 'e';
    end = std::to_chars(end, text + sizeof text, d.exponent).ptr;
    *end = '\0';
    long double x;
#ifdef _WIN32
    // MinGW's libstdc++ reads a long double through a double, and so rounds
    // twice; its strtold reads the 64 bits directly. The text has no point,
    // so the locale does not matter.
    char* parsed;
    x = std::strtold(text, &parsed);
    if (parsed != end)
        return false;
#else
    const auto [parsed, error] = std::from_chars(text, end, x);
    if (error != std::errc() || parsed != end)
        return false;
#endif
    SixByteReal back;
    try {
        ExtendedToSixByte(x, back);
    } catch (const EOverflow&) {
        return false;
    }
    return back == r;
}

// The positive value a (a six-byte real, so exact in a double) tried with
// 1, 2, ... significant digits: at each count only the two decimals next to
// a can be the answer, as the values that narrow to r form one interval
// around a. The nearer one is tried first.
Decimal shortestByReadingBack(double a, const SixByteReal& r) {
    // Every digit of a: its 40 significant bits at 2^-167 at the least need
    // 129 digits.
    char exact[160];
    const char* const end =
        std::to_chars(exact, exact + sizeof exact, a, std::chars_format::scientific, 140).ptr;
    const char* const first = exact;
    const char* const e = std::find(first, end, 'e');
    int exponent = 0;
    std::from_chars(e + (e[1] == '+' ? 2 : 1), end, exponent);
    char digits[150];
    digits[0] = exact[0];
    const auto count = static_cast<int>(std::copy(first + 2, e, digits + 1) - digits);

    // By 17 digits the nearest decimal is within half a double's step of a,
    // far inside the interval; the loop ends there at the latest.
    for (int p = 1;; ++p) {
        std::uint64_t below = 0;
        for (int i = 0; i < p; ++i)
            below = below * 10 + static_cast<std::uint64_t>(digits[i] - '0');
        const Decimal floor{below, exponent - (p - 1)};
        if (std::all_of(digits + p, digits + count, [](char c) { return c == '0'; })) {
            if (p == 17 || readsBackAs(floor, r))
                return floor;
            continue;
        }
        const Decimal ceiling{below + 1, floor.exponent};
        const Decimal nearer = digits[p] >= '5' ? ceiling : floor;
        const Decimal farther = digits[p] >= '5' ? floor : ceiling;
        if (p == 17 || readsBackAs(nearer, r))
            return nearer;
        if (readsBackAs(farther, r))
            return farther;
    }
}

#if defined(__SIZEOF_INT128__)
__extension__ using Uint128 = unsigned __int128;

// The values that narrow to a = m × 2^q (m of 40 bits) form [low, high):
// halfway to the neighbours, the lower half included (ties go away from
// zero). In units of 2^(q-2) these bounds are integers, and a decimal with t
// places, d / 10^t, lies inside when low × 10^t <= d × 2^(2-q) < high × 10^t.
// The first t with such a d gives the shortest; of several the nearest to a
// is taken. Exact in 128 bits for 2^-19 <= a < 2^39, which holds every
// latitude.
//
// Reading a decimal back rounds it to a long double first, which may move it
// onto an interval's bound (both are long doubles, and one at the upper
// bound goes up). A long double has 53 bits at least, so that moves it by
// 2^-53 of its size at most: an answer, or a shorter decimal just under the
// interval, within 2^-49 of a bound is left to the slow path.
static_assert(std::numeric_limits<long double>::digits >= 53);
bool shortestByIntervals(std::uint64_t m, int q, Decimal& out) {
    const int shift = 2 - q;
    if (shift < 3 || shift > 60)
        return false;
    const Uint128 centre = Uint128{m} << 2;
    const Uint128 low = centre - (m == std::uint64_t{1} << 39 ? 1 : 2); // a power of two
    const Uint128 high = centre + 2;
    const Uint128 unit = Uint128{1} << shift;
    Uint128 previousLow = 0;
    Uint128 previousCentre = 0;
    std::uint64_t scale = 1;
    for (int t = 0; t <= 19; ++t) {
        const Uint128 lowT = low * scale;
        const Uint128 highT = high * scale;
        const Uint128 centreT = centre * scale;
        const Uint128 first = (lowT + unit - 1) >> shift;
        if ((first << shift) < highT) {
            const Uint128 last = (highT - 1) >> shift;
            const Uint128 nearest = std::clamp((centreT + (unit >> 1)) >> shift, first, last);
            if (highT - (nearest << shift) <= centreT >> 49)
                return false;
            if (t > 0) {
                const Uint128 under = ((previousLow + unit - 1) >> shift) - 1;
                if (previousLow - (under << shift) <= previousCentre >> 49)
                    return false;
            }
            if (nearest > UINT64_MAX)
                return false;
            out = {static_cast<std::uint64_t>(nearest), -t};
            return true;
        }
        previousLow = lowT;
        previousCentre = centreT;
        if (t < 19)
            scale *= 10;
    }
    return false;
}
#else
bool shortestByIntervals(std::uint64_t, int, Decimal&) {
    return false;
}
#endif

// Writes digits × 10^exponent out in full, with at least one place.
std::size_t writeOut(bool negative, Decimal d, char* out) {
    while (d.digits % 10 == 0 && d.digits != 0) {
        d.digits /= 10;
        ++d.exponent;
    }
    char digits[24];
    const auto count =
        static_cast<int>(std::to_chars(digits, digits + sizeof digits, d.digits).ptr - digits);
    char* p = out;
    if (negative)
        *p++ = '-';
    if (d.exponent >= 0) {
        p = std::copy(digits, digits + count, p);
        p = std::fill_n(p, d.exponent, '0');
        p = std::copy_n(".0", 2, p);
    } else if (const int places = -d.exponent; count > places) {
        p = std::copy(digits, digits + count - places, p);
        *p++ = '.';
        p = std::copy(digits + count - places, digits + count, p);
    } else {
        p = std::copy_n("0.", 2, p);
        p = std::fill_n(p, places - count, '0');
        p = std::copy(digits, digits + count, p);
    }
    assert(static_cast<std::size_t>(p - out) <= kCapacity);
    return static_cast<std::size_t>(p - out);
}

// The text of r: by the interval method where it decides, else by reading
// candidates back.
std::string shortest(const SixByteReal& r, bool byIntervals) {
    const long double x = SixByteToExtended(r);
    if (x == 0)
        return "0.0";
    const double a = std::fabs(static_cast<double>(x)); // exact: 40 bits
    int exponent;
    const double fraction = std::frexp(a, &exponent); // in [0.5, 1)
    const auto m = static_cast<std::uint64_t>(std::ldexp(fraction, 40));
    Decimal d;
    if (!byIntervals || !shortestByIntervals(m, exponent - 40, d)) {
        SixByteReal magnitude;
        ExtendedToSixByte(a, magnitude);
        d = shortestByReadingBack(a, magnitude);
    }
    char text[kCapacity];
    return std::string(text, writeOut(x < 0, d, text));
}

} // namespace

std::string shortestDecimal(const SixByteReal& r) {
    return shortest(r, true);
}

std::string detail::shortestDecimalByReadingBack(const SixByteReal& r) {
    return shortest(r, false);
}

} // namespace lookup
