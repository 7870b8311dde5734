#include "ShortestDecimal.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <random>

#include "ShortestCheck.h"

namespace {

using lookup::shortestDecimal;
using lookup::testing::isShortestDecimal;

SixByteReal narrow(long double x) {
    SixByteReal r;
    ExtendedToSixByte(x, r);
    return r;
}

TEST(ShortestDecimal, NamedValues) {
    struct Case {
        long double value;
        const char* text;
    };
    const Case cases[] = {
        {41.138069L, "41.138069"},
        {42.8142L, "42.8142"},
        {56.003664L, "56.003664"},
        {17.96L, "17.96"},
        {40.0L, "40.0"},
        {19.95L, "19.95"},
        {0.1L, "0.1"},
        {-0.5L, "-0.5"},
        {-71.5L, "-71.5"},
        {0.0L, "0.0"},
        {1e12L, "1000000000000.0"},
        {123456.75L, "123456.75"},
        {0.000001L, "0.000001"},
        {std::ldexp(1.0L, 100), "1267650600228000000000000000000.0"},
    };
    for (const Case& c : cases) {
        const SixByteReal r = narrow(c.value);
        EXPECT_EQ(shortestDecimal(r), c.text) << static_cast<double>(c.value);
    }
}

// Six-byte reals of every exponent, powers of two (whose lower neighbour is
// nearer) and both ends of the range among them. The fast path and the one
// that only reads candidates back must agree, and both must be right.
TEST(ShortestDecimal, IsShortestAndReadsBackAcrossTheRange) {
    std::mt19937_64 rng(16);
    std::vector<SixByteReal> values = {
        narrow(std::ldexp(1.0L, -128)),                                 // smallest
        narrow((2.0L - std::ldexp(1.0L, -39)) * std::ldexp(1.0L, 126)), // largest
        narrow(-std::ldexp(1.0L, 126)),
    };
    for (int e = 1; e < 256; ++e) {
        values.push_back(SixByteReal{{static_cast<std::uint8_t>(e), 0, 0, 0, 0, 0}});
        values.push_back(SixByteReal{{static_cast<std::uint8_t>(e), 0xFF, 0xFF, 0xFF, 0xFF, 0x7F}});
    }
    for (int i = 0; i < 40000; ++i) {
        const std::uint64_t bits = rng();
        SixByteReal r;
        std::memcpy(r.bytes, &bits, 6);
        if (i % 2 == 0) // most often where latitudes and prices live
            r.bytes[0] = static_cast<std::uint8_t>(0x70 + rng() % 0x30);
        if (r.bytes[0] != 0)
            values.push_back(r);
    }
    for (const SixByteReal& r : values) {
        const std::string text = shortestDecimal(r);
        ASSERT_TRUE(isShortestDecimal(text, r));
        ASSERT_EQ(text, lookup::detail::shortestDecimalByReadingBack(r)) << lookup::testing::hex(r);
    }
}

} // namespace
