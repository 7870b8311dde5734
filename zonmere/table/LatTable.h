// The ZIP latitude table: constant data generated at build time from the
// files in data/ (see data/SOURCES.md), and its lookup.
#pragma once

#include <cstdint>

#include "SixByteReal.h"

namespace zonmere::detail {

// The two outcomes that are not latitudes.
inline constexpr SixByteReal LatNotListed{{0x81, 0x00, 0x00, 0x00, 0x00, 0x80}};  // -1.0
inline constexpr SixByteReal LatNoPosition{{0x00, 0x00, 0x00, 0x00, 0x00, 0x00}}; // 0.0

inline constexpr int kBlockCount = 100;   // prefixes 00..99
inline constexpr int kSuffixCount = 1000; // suffixes 000..999
inline constexpr int kCodeCount = kBlockCount * kSuffixCount;

// Index 0 of `values` is LatNotListed and index 1 LatNoPosition; every other
// entry is a distinct latitude. `slots[prefix * 1000 + suffix]`, the code's
// value as a number, indexes `values`, so
// a code's answer is two loads away and a value shared by many codes is
// stored once.
//
// Each value is held as the double equal to its six-byte real: 40 significant
// bits and an exponent of +-128 fit a double exactly, and widening the double
// gives the same extended value as widening the six bytes. The generator
// checks that for every value, and that the value comes back unchanged from
// a trip through ExtendedToSixByte and SixByteToExtended, so the answer
// needs no conversion at run time.
struct LatTable {
    static const double values[];
    static const std::uint32_t valueCount;
    static const std::uint16_t slots[kCodeCount];
    static const char source[]; // what the table was generated from
};

// The stored answer for a code, as an extended value. Every 32-bit suffix answers; those
// outside 0..999 are never listed. A prefix outside 0..99 is not listed
// either, although the one caller never passes one.
long double LookupLat(int prefix, std::int32_t suffix);

} // namespace zonmere::detail
