#include "SixByteReal.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <random>

namespace {

long double fromFields(std::uint64_t significand, std::uint16_t signAndExponent) {
    unsigned char raw[sizeof(long double)] = {};
    std::memcpy(raw, &significand, 8);
    std::memcpy(raw + 8, &signAndExponent, 2);
    long double x;
    std::memcpy(&x, raw, sizeof x);
    return x;
}

std::string hex(const SixByteReal& r) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%02X %02X %02X %02X %02X %02X", r.bytes[0], r.bytes[1],
                  r.bytes[2], r.bytes[3], r.bytes[4], r.bytes[5]);
    return buf;
}

SixByteReal narrow(long double x) {
    SixByteReal r{{0xAA, 0xAA, 0xAA, 0xAA, 0xAA, 0xAA}};
    ExtendedToSixByte(x, r);
    return r;
}

struct NarrowCase {
    const char* name;
    long double value;
    const char* bytes;
};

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
    {"extended denormal", fromFields(1, 0), "00 00 00 00 00 00"},
};

TEST(SixByteReal, NarrowsNamedValues) {
    for (const auto& c : kNarrowCases)
        EXPECT_EQ(hex(narrow(c.value)), c.bytes) << c.name;
}

TEST(SixByteReal, OverflowKeepsTheDestination) {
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
    for (long double x : tooLarge) {
        SixByteReal r{{1, 2, 3, 4, 5, 6}};
        try {
            ExtendedToSixByte(x, r);
            ADD_FAILURE() << "no overflow for " << static_cast<double>(x);
        } catch (const std::exception& e) {
            EXPECT_STREQ(e.what(), "Floating point overflow");
            EXPECT_NE(dynamic_cast<const EOverflow*>(&e), nullptr);
        }
        EXPECT_EQ(hex(r), "01 02 03 04 05 06");
    }
}

TEST(SixByteReal, WideningExponentByteZeroIsPositiveZero) {
    const long double x = SixByteToExtended(SixByteReal{{0x00, 0x12, 0x34, 0x56, 0x78, 0x9A}});
    EXPECT_EQ(x, 0.0L);
    EXPECT_FALSE(std::signbit(x));
}

TEST(SixByteReal, WidensExactly) {
    EXPECT_EQ(SixByteToExtended(SixByteReal{{0x81, 0, 0, 0, 0, 0x80}}), -1.0L);
    EXPECT_EQ(SixByteToExtended(SixByteReal{{0x01, 0, 0, 0, 0, 0}}), std::ldexp(1.0L, -128));
    EXPECT_EQ(SixByteToExtended(SixByteReal{{0x86, 0xBE, 0xF5, 0x61, 0x8D, 0x24}}),
              32.0L * (1.0L + static_cast<long double>(0x248D61F5BEull) / std::ldexp(1.0L, 39)));
}

// The widened value, bit for bit, is the fields moved into place: the
// exponent rebiased, the fraction under the explicit integer bit, the sign.
TEST(SixByteReal, WideningPlacesEveryField) {
    std::mt19937_64 rng(11);
    for (int i = 0; i < 200000; ++i) {
        const std::uint64_t bits = rng();
        SixByteReal r;
        std::memcpy(r.bytes, &bits, 6);
        if (i < 256)
            r.bytes[0] = static_cast<std::uint8_t>(i);
        const std::uint64_t fraction = (bits >> 8) & ((std::uint64_t{1} << 39) - 1);
        const auto signAndExponent =
            static_cast<std::uint16_t>((bits >> 32 & 0x8000) | (r.bytes[0] + 16383 - 129));
        const long double expected =
            r.bytes[0] == 0 ? 0.0L
                            : fromFields(std::uint64_t{1} << 63 | fraction << 24, signAndExponent);
        const long double widened = SixByteToExtended(r);
        ASSERT_EQ(std::memcmp(&widened, &expected, 10), 0) << hex(r);
    }
}

// Every pattern with a nonzero exponent byte survives the round trip.
TEST(SixByteReal, RoundTripKeepsEveryNonzeroPattern) {
    std::mt19937_64 rng(20261212);
    for (int i = 0; i < 200000; ++i) {
        std::uint64_t bits = rng();
        SixByteReal r;
        std::memcpy(r.bytes, &bits, 6);
        if (i < 256)
            r.bytes[0] = static_cast<std::uint8_t>(i); // every exponent byte at least once
        SixByteReal back{};
        ExtendedToSixByte(SixByteToExtended(r), back);
        if (r.bytes[0] == 0) {
            ASSERT_EQ(back, SixByteReal{}) << hex(r);
        } else {
            ASSERT_EQ(back, r) << hex(r);
        }
    }
}

// Random 80-bit patterns: the result is the nearest six-byte real, with ties
// away from zero. Checked by extended arithmetic on the widened result, which
// is exact here because both values share a binade.
TEST(SixByteReal, NarrowingIsNearestWithTiesAwayFromZero) {
    std::mt19937_64 rng(7);
    const auto check = [](std::uint64_t m, std::uint16_t se) {
        const long double x = fromFields(m, se);
        const int exponent = se & 0x7FFF;
        const bool normal = (m >> 63) != 0;
        if (exponent == 0x7FFF || !normal || exponent == 0)
            return; // covered by the fixed cases and the literal-rule test below
        const long double ulp = std::ldexp(1.0L, exponent - 16383 - 39);
        const long double limit = (2.0L - std::ldexp(1.0L, -40)) * std::ldexp(1.0L, 126);
        SixByteReal r{};
        if (std::fabs(x) >= limit) {
            EXPECT_THROW(ExtendedToSixByte(x, r), EOverflow) << static_cast<double>(x);
            return;
        }
        ExtendedToSixByte(x, r);
        const long double y = SixByteToExtended(r);
        const long double smallestRoundingUp =
            (2.0L - std::ldexp(1.0L, -40)) * std::ldexp(1.0L, -129);
        if (std::fabs(x) < smallestRoundingUp) {
            ASSERT_EQ(r, SixByteReal{});
            return;
        }
        const long double d = std::fabs(x - y);
        ASSERT_LE(d, ulp / 2) << hex(r);
        if (d == ulp / 2) {
            ASSERT_GT(std::fabs(y), std::fabs(x)) << hex(r);
        }
        ASSERT_EQ(std::signbit(x), std::signbit(y));
    };
    for (int i = 0; i < 200000; ++i) {
        std::uint64_t m = rng() | (std::uint64_t{1} << 63);
        if (i % 4 == 0)
            m = (m & ~std::uint64_t{0xFFFFFF}) | (std::uint64_t{1} << 23); // exact ties
        if (i % 7 == 0)
            m |= 0x7FFFFFFFFF800000ull; // carries into the exponent
        const auto sign = static_cast<std::uint16_t>((rng() & 1) << 15);
        std::uint16_t exponent;
        switch (i % 3) {
        case 0:
            exponent = static_cast<std::uint16_t>(16254 + rng() % 256);
            break; // in range
        case 1:
            exponent = static_cast<std::uint16_t>(16254 - 3 + rng() % 6);
            break; // 2^-129..2^-128
        default:
            exponent = static_cast<std::uint16_t>(16254 + 253 + rng() % 6);
            break; // 2^127
        }
        check(m, static_cast<std::uint16_t>(sign | exponent));
    }
}

// Denormal, pseudo-denormal and unnormal patterns follow the field rule: the
// top 40 significand bits, rounded on the first dropped bit, under the biased
// exponent, with the stored integer bit replaced by the sign.
TEST(SixByteReal, NonNormalPatternsFollowTheFieldRule) {
    std::mt19937_64 rng(99);
    for (int i = 0; i < 100000; ++i) {
        const std::uint64_t m = rng() >> 1; // integer bit clear
        const auto sign = static_cast<std::uint16_t>((rng() & 1) << 15);
        const auto exponent = static_cast<std::uint16_t>(i % 2 ? 0 : 16254 + 1 + rng() % 250);
        SixByteReal r{};
        ExtendedToSixByte(fromFields(m, static_cast<std::uint16_t>(sign | exponent)), r);
        if (exponent == 0) {
            ASSERT_EQ(r, SixByteReal{});
            continue;
        }
        std::uint64_t rounded = m + ((m >> 23) & 1) * (std::uint64_t{1} << 24);
        std::uint64_t fraction = (rounded >> 24) & ((std::uint64_t{1} << 39) - 1);
        ASSERT_EQ(r.bytes[0], exponent - 16254);
        std::uint64_t stored = 0;
        for (int k = 5; k >= 1; --k)
            stored = (stored << 8) | r.bytes[k];
        ASSERT_EQ(stored & ((std::uint64_t{1} << 39) - 1), fraction);
        ASSERT_EQ(stored >> 39, sign ? 1u : 0u);
    }
}

TEST(SixByteReal, Layout) {
    static_assert(std::is_trivially_copyable_v<SixByteReal>);
    SixByteReal r;
    ExtendedToSixByte(10.0L, r);
    unsigned char raw[6];
    std::memcpy(raw, &r, 6);
    EXPECT_EQ(raw[0], 0x84);
    EXPECT_EQ(raw[5], 0x20);
}

} // namespace
