/*
 * Checks the six-byte real conversions against fixed byte patterns, overflow, exact widening,
 * round trips and nearest rounding with ties away from zero. Most tests run every entry of
 * kNarrowers or kWideners, so the build's inline conversions and the by-value pair from
 * sixbyte_detail are held to the same expectations. Results are compared as hex strings built by
 * hex(), so a failure prints the bytes. On x87 builds, two more tests build raw 80-bit patterns
 * with fromFields(). They check the field rule for non-normal inputs and that the field code and
 * the by-value code give the same bytes and the same overflows.
 */
#include "SixByteReal.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <random>

namespace {

using Narrow = void (*)(long double, SixByteReal&);
using Widen = long double (*)(const SixByteReal&);

// The conversions every build uses, and the by-value pair beside them, which
// is what they are where long double is not the x87 format: testing it here
// too keeps it honest on every machine.
const std::pair<const char*, Narrow> kNarrowers[] = {
    {"ExtendedToSixByte", ExtendedToSixByte},
    {"narrowByValue", sixbyte_detail::narrowByValue},
};
// Parallel to kNarrowers: the round-trip test pairs entry k of each table, so inline must sit with
// inline and by-value with by-value, in the same order.
const std::pair<const char*, Widen> kWideners[] = {
    {"SixByteToExtended", SixByteToExtended},
    {"widenByValue", sixbyte_detail::widenByValue},
};

// Six two-digit groups and five spaces make 17 characters plus the NUL, well inside the buffer;
// the uppercase, space-separated form is the one the case tables are written in.
std::string hex(const SixByteReal& r) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%02X %02X %02X %02X %02X %02X", r.bytes[0], r.bytes[1],
                  r.bytes[2], r.bytes[3], r.bytes[4], r.bytes[5]);
    return buf;
}

// Byte k takes bits 8k to 8k+7 of one 64-bit draw; the top 16 bits are unused.
SixByteReal randomBytes(std::mt19937_64& rng) {
    const std::uint64_t bits = rng();
    SixByteReal r;
    for (int k = 0; k < 6; ++k)
        r.bytes[k] = static_cast<std::uint8_t>(bits >> (8 * k));
    return r;
}

// Same value and same sign: what tells -1.0, 0.0 and -0.0 apart in every
// format, where comparing bytes would also compare padding.
::testing::AssertionResult sameValue(long double a, long double b) {
    if (a == b && std::signbit(a) == std::signbit(b))
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure()
           << static_cast<double>(a) << " vs " << static_cast<double>(b);
}

struct NarrowCase {
    const char* name;
    long double value;
    const char* bytes;
};

// Each pattern is byte 0 first. For example, 100 = 1.5625 * 2^6 gives exponent byte 6 + 129 =
// 0x87; fraction 0.5625 sets fraction bits 38 and 35, which are bits 6 and 3 of byte 5, giving
// 0x48.
const NarrowCase kNarrowCases[] = {
    {"one", 1.0L, "81 00 00 00 00 00"},
    {"minus one", -1.0L, "81 00 00 00 00 80"},
    {"half", 0.5L, "80 00 00 00 00 00"},
    {"two", 2.0L, "82 00 00 00 00 00"},
    {"ten", 10.0L, "84 00 00 00 00 20"},
    {"hundred", 100.0L, "87 00 00 00 00 48"},
    {"19.95", 19.95L, "85 9A 99 99 99 1F"},
    {"39.90", 39.90L, "86 9A 99 99 99 1F"},
    {"59.85", 59.85L, "86 66 66 66 66 6F"},
    {"79.80", 79.80L, "87 9A 99 99 99 1F"},
    {"99.75", 99.75L, "87 00 00 00 80 47"},
    {"79.95", 79.95L, "87 66 66 66 E6 1F"},
    {"0.1 rounds the last byte up", 0.1L, "7D CD CC CC CC 4C"},
    {"halfway goes away from zero", 1.0L + std::ldexp(1.0L, -40), "81 01 00 00 00 00"},
    {"negative halfway too", -(1.0L + std::ldexp(1.0L, -40)), "81 01 00 00 00 80"},
    {"below halfway rounds down", 1.0L + std::ldexp(1.0L, -41), "81 00 00 00 00 00"},
    {"carry into the exponent", 2.0L - std::ldexp(1.0L, -40), "82 00 00 00 00 00"},
    {"largest", (2.0L - std::ldexp(1.0L, -39)) * std::ldexp(1.0L, 126), "FF FF FF FF FF 7F"},
    {"largest negative", -(2.0L - std::ldexp(1.0L, -39)) * std::ldexp(1.0L, 126),
     "FF FF FF FF FF FF"},
    {"smallest", std::ldexp(1.0L, -128), "01 00 00 00 00 00"},
    {"rounds up to smallest", (2.0L - std::ldexp(1.0L, -40)) * std::ldexp(1.0L, -129),
     "01 00 00 00 00 00"},
    {"too small", std::ldexp(1.0L, -129), "00 00 00 00 00 00"},
    {"too small and negative", -std::ldexp(1.0L, -130), "00 00 00 00 00 00"},
    {"zero", 0.0L, "00 00 00 00 00 00"},
    {"negative zero loses its sign", -0.0L, "00 00 00 00 00 00"},
    {"extended denormal", std::numeric_limits<long double>::denorm_min(), "00 00 00 00 00 00"},
    {"smallest normal extended", -std::numeric_limits<long double>::min(), "00 00 00 00 00 00"},
};

TEST(SixByteReal, NarrowsNamedValues) {
    for (const auto& [conversion, narrow] : kNarrowers) {
        for (const auto& c : kNarrowCases) {
            // Prefilled with 0xAA so a zero result must actually be written; all six bytes are
            // compared.
            SixByteReal r{{0xAA, 0xAA, 0xAA, 0xAA, 0xAA, 0xAA}};
            narrow(c.value, r);
            EXPECT_EQ(hex(r), c.bytes) << conversion << ": " << c.name;
        }
    }
}

TEST(SixByteReal, OverflowKeepsTheDestination) {
    // 2^127 would need exponent byte 127 + 129 = 256, one past the largest; the third entry is the
    // halfway point above the largest six-byte real, which rounds away from zero to 2^127.
    const long double tooLarge[] = {
        std::ldexp(1.0L, 127),
        -std::ldexp(1.0L, 127),
        (2.0L - std::ldexp(1.0L, -40)) * std::ldexp(1.0L, 126), // rounds up to 2^127
        std::numeric_limits<long double>::infinity(),
        -std::numeric_limits<long double>::infinity(),
        std::numeric_limits<long double>::quiet_NaN(),
        -std::numeric_limits<long double>::quiet_NaN(),
        std::numeric_limits<long double>::signaling_NaN(),
        std::numeric_limits<long double>::max(),
    };
    for (const auto& [conversion, narrow] : kNarrowers) {
        for (long double x : tooLarge) {
            // A sentinel that the check after the try block requires to be untouched once the
            // conversion has thrown.
            SixByteReal r{{1, 2, 3, 4, 5, 6}};
            try {
                narrow(x, r);
                // Reached only if the conversion returned instead of throwing.
                ADD_FAILURE() << conversion << ": no overflow for " << static_cast<double>(x);
            } catch (const std::exception& e) {
                // Catching std::exception and then casting checks both the message carried by
                // Exception and the exact class EOverflow.
                EXPECT_STREQ(e.what(), "Floating point overflow");
                EXPECT_NE(dynamic_cast<const EOverflow*>(&e), nullptr);
            }
            EXPECT_EQ(hex(r), "01 02 03 04 05 06") << conversion;
        }
    }
}

TEST(SixByteReal, WidensExactly) {
    for (const auto& [conversion, widen] : kWideners) {
        // Exponent byte 0 gives +0.0, whatever the other bytes hold.
        EXPECT_TRUE(sameValue(widen(SixByteReal{{0x00, 0x12, 0x34, 0x56, 0x78, 0x9A}}), 0.0L))
            << conversion;
        EXPECT_TRUE(sameValue(widen(SixByteReal{{0x81, 0, 0, 0, 0, 0x80}}), -1.0L)) << conversion;
        EXPECT_TRUE(sameValue(widen(SixByteReal{{0x01, 0, 0, 0, 0, 0}}), std::ldexp(1.0L, -128)))
            << conversion;
        // The fraction bytes, read low byte first, make 0x248D61F5BE. Exponent byte 0x86 = 134
        // gives 2^(134 - 129) = 32.
        EXPECT_TRUE(sameValue(
            widen(SixByteReal{{0x86, 0xBE, 0xF5, 0x61, 0x8D, 0x24}}),
            32.0L * (1.0L + static_cast<long double>(0x248D61F5BEull) / std::ldexp(1.0L, 39))))
            << conversion;
    }
}

// The widened value is the fields read back: (-1)^s (1 + f / 2^39) 2^(e - 129).
TEST(SixByteReal, WideningReadsEveryField) {
    std::mt19937_64 rng(11);
    for (int i = 0; i < 200000; ++i) {
        SixByteReal r = randomBytes(rng);
        // The first 256 iterations force each exponent byte once, including 0 (zero) and 255 (the
        // largest binade).
        if (i < 256)
            r.bytes[0] = static_cast<std::uint8_t>(i);
        std::uint64_t fraction = r.bytes[5] & 0x7Fu;
        for (int k = 4; k >= 1; --k)
            fraction = fraction << 8 | r.bytes[k];
        // Exact: the 40-bit significand fits in any long double the header's static_assert allows.
        const long double magnitude = std::ldexp(
            static_cast<long double>(std::uint64_t{1} << 39 | fraction), r.bytes[0] - 129 - 39);
        const long double expected =
            r.bytes[0] == 0 ? 0.0L : (r.bytes[5] & 0x80 ? -magnitude : magnitude);
        for (const auto& [conversion, widen] : kWideners)
            ASSERT_TRUE(sameValue(widen(r), expected)) << conversion << " " << hex(r);
    }
}

// Every pattern with a nonzero exponent byte survives the round trip.
TEST(SixByteReal, RoundTripKeepsEveryNonzeroPattern) {
    std::mt19937_64 rng(20261212);
    for (int i = 0; i < 200000; ++i) {
        SixByteReal r = randomBytes(rng);
        if (i < 256)
            r.bytes[0] = static_cast<std::uint8_t>(i); // every exponent byte at least once
        // Exponent byte 0 widens to +0.0 and narrows back to six zero bytes, so those patterns
        // lose their sign and fraction bytes.
        const SixByteReal expected = r.bytes[0] == 0 ? SixByteReal{} : r;
        for (std::size_t k = 0; k < std::size(kNarrowers); ++k) {
            SixByteReal back{};
            kNarrowers[k].second(kWideners[k].second(r), back);
            ASSERT_EQ(back, expected) << kNarrowers[k].first << " " << hex(r);
        }
    }
}

// A value in [1, 2) with every significant bit of long double drawn at random.
long double randomSignificand(std::mt19937_64& rng) {
    constexpr int digits = std::numeric_limits<long double>::digits;
    long double m = 1.0L;
    // Appends up to 32 random bits at a time just below the bits already set. With 64 digits, the
    // first pass adds 32 bits at weights 2^-1 to 2^-32, and the second adds 31 bits down to 2^-63.
    for (int have = 1; have < digits;) {
        const int take = std::min(digits - have, 32);
        have += take;
        m += std::ldexp(static_cast<long double>(rng() >> (64 - take)), 1 - have);
    }
    return m;
}

// Random values at the platform's full precision: the result is the nearest
// six-byte real, with ties away from zero. Checked by arithmetic on the
// widened result, which is exact here because both values share a binade.
TEST(SixByteReal, NarrowingIsNearestWithTiesAwayFromZero) {
    // Halfway between the largest six-byte real, (2 - 2^-39) * 2^126, and 2^127; ties go away from
    // zero, so every magnitude from here up must throw.
    const long double limit = (2.0L - std::ldexp(1.0L, -40)) * std::ldexp(1.0L, 126);
    // Halfway between zero's neighbour 2^-128 and the value below it; smaller magnitudes become
    // six zero bytes.
    const long double smallestRoundingUp = (2.0L - std::ldexp(1.0L, -40)) * std::ldexp(1.0L, -129);
    std::mt19937_64 rng(7);
    for (int i = 0; i < 200000; ++i) {
        long double m = randomSignificand(rng);
        // Keeps 1 plus 39 fraction bits and sets the next bit alone, which gives an exact tie.
        if (i % 4 == 0) // exact ties: 40 bits, then a one, then zeros
            m = std::ldexp(std::floor(std::ldexp(m, 39)), -39) + std::ldexp(1.0L, -40);
        // Forty one-bits followed by a set rounding bit, so rounding carries into the next binade;
        // the random tail lies below that bit.
        if (i % 7 == 0) // the first dropped bit set under 40 ones: carries into the exponent
            m = 2.0L - std::ldexp(1.0L, -40) + std::ldexp(m - 1.0L, -41);
        int exponent;
        // m is in [1, 2), so x lies in [2^exponent, 2^(exponent+1)). The ranges are -128..126,
        // -131..-126 and 124..129.
        switch (i % 3) {
        case 0:
            exponent = -128 + static_cast<int>(rng() % 255);
            break; // in range
        case 1:
            exponent = -131 + static_cast<int>(rng() % 6);
            break; // around 2^-128
        default:
            exponent = 124 + static_cast<int>(rng() % 6);
            break; // around 2^127
        }
        const long double x = (rng() & 1 ? -1 : 1) * std::ldexp(m, exponent);
        for (const auto& [conversion, narrow] : kNarrowers) {
            SixByteReal r{};
            // Checked before narrowing, because a throwing conversion leaves r unwritten.
            if (std::fabs(x) >= limit) {
                ASSERT_THROW(narrow(x, r), EOverflow)
                    << conversion << " " << static_cast<double>(x);
                continue;
            }
            narrow(x, r);
            if (std::fabs(x) < smallestRoundingUp) {
                ASSERT_EQ(r, SixByteReal{}) << conversion;
                continue;
            }
            // Both narrowers are checked through the same inline widening.
            const long double y = SixByteToExtended(r);
            // The spacing of six-byte reals in x's binade: 40 significant bits, so 2^(ilogb(x) -
            // 39).
            const long double ulp = std::ldexp(1.0L, std::ilogb(x) - 39);
            const long double d = std::fabs(x - y);
            ASSERT_LE(d, ulp / 2) << conversion << " " << hex(r);
            // At exactly half a spacing, the result must be the neighbour farther from zero.
            if (d == ulp / 2) {
                ASSERT_GT(std::fabs(y), std::fabs(x)) << conversion << " " << hex(r);
            }
            ASSERT_EQ(std::signbit(x), std::signbit(y)) << conversion;
        }
    }
}

#if SIXBYTE_X87_EXTENDED

long double fromFields(std::uint64_t significand, std::uint16_t signAndExponent) {
    // Zero-filled so the bytes past the 10-byte value, in its larger storage, hold no random data.
    unsigned char raw[sizeof(long double)] = {};
    std::memcpy(raw, &significand, 8);
    std::memcpy(raw + 8, &signAndExponent, 2);
    long double x;
    std::memcpy(&x, raw, sizeof x);
    return x;
}

// Denormal, pseudo-denormal and unnormal x87 patterns follow the field rule:
// the top 40 significand bits, rounded on the first dropped bit, under the
// biased exponent, with the stored integer bit replaced by the sign.
TEST(SixByteReal, NonNormalX87PatternsFollowTheFieldRule) {
    std::mt19937_64 rng(99);
    for (int i = 0; i < 100000; ++i) {
        // Bit 63 is the explicit integer bit; clearing it makes every pattern denormal (exponent
        // 0) or unnormal.
        const std::uint64_t m = rng() >> 1; // integer bit clear
        const auto sign = static_cast<std::uint16_t>((rng() & 1) << 15);
        // Even i gives exponents 16255..16504, which is six-byte exponent byte 1..250 after the
        // bias difference of 16254; odd i gives 0.
        const auto exponent = static_cast<std::uint16_t>(i % 2 ? 0 : 16254 + 1 + rng() % 250);
        SixByteReal r{};
        ExtendedToSixByte(fromFields(m, static_cast<std::uint16_t>(sign | exponent)), r);
        if (exponent == 0) {
            ASSERT_EQ(r, SixByteReal{});
            continue;
        }
        // With bit 63 clear, rounding cannot carry out of 64 bits, so the exponent byte below
        // needs no adjustment.
        std::uint64_t rounded = m + ((m >> 23) & 1) * (std::uint64_t{1} << 24);
        std::uint64_t fraction = (rounded >> 24) & ((std::uint64_t{1} << 39) - 1);
        ASSERT_EQ(r.bytes[0], exponent - 16254);
        std::uint64_t stored = 0;
        for (int k = 5; k >= 1; --k)
            stored = (stored << 8) | r.bytes[k];
        ASSERT_EQ(stored & ((std::uint64_t{1} << 39) - 1), fraction);
        // The sign moves to bit 47 of the six bytes, which is bit 39 of the five fraction bytes
        // read back.
        ASSERT_EQ(stored >> 39, sign ? 1u : 0u);
    }
}

// Random normal x87 patterns, every exponent: the field code and the
// by-value code agree on the bytes and on overflow.
TEST(SixByteReal, X87AndByValueNarrowingAgree) {
    std::mt19937_64 rng(5);
    for (int i = 0; i < 200000; ++i) {
        std::uint64_t m = rng() | std::uint64_t{1} << 63;
        // Every fourth pattern gets an exact tie: bit 23 set and bits 0..22 clear.
        if (i % 4 == 0)
            m = (m & ~std::uint64_t{0xFFFFFF}) | (std::uint64_t{1} << 23);
        const auto signAndExponent = static_cast<std::uint16_t>(
            (rng() & 0x8000) | (i % 2 ? 16254 - 4 + rng() % 264 : 1 + rng() % 0x7FFE));
        const long double x = fromFields(m, signAndExponent);
        // The same sentinel in both, so when both throw, equal bytes are still required.
        SixByteReal fields{{1, 2, 3, 4, 5, 6}}, byValue{{1, 2, 3, 4, 5, 6}};
        bool fieldsOverflow = false, byValueOverflow = false;
        try {
            ExtendedToSixByte(x, fields);
        } catch (const EOverflow&) {
            fieldsOverflow = true;
        }
        try {
            sixbyte_detail::narrowByValue(x, byValue);
        } catch (const EOverflow&) {
            byValueOverflow = true;
        }
        ASSERT_EQ(fields, byValue) << static_cast<double>(x);
        ASSERT_EQ(fieldsOverflow, byValueOverflow) << static_cast<double>(x);
    }
}

#endif

TEST(SixByteReal, Layout) {
    static_assert(std::is_trivially_copyable_v<SixByteReal>);
    SixByteReal r;
    // 10 = 1.25 * 2^3: exponent byte 3 + 129 = 0x84, and the fraction 0.25 is fraction bit 37,
    // which is bit 5 of byte 5, giving 0x20.
    ExtendedToSixByte(10.0L, r);
    unsigned char raw[6];
    std::memcpy(raw, &r, 6);
    EXPECT_EQ(raw[0], 0x84);
    EXPECT_EQ(raw[5], 0x20);
}

} // namespace
