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

// Index 0 of `values` is LatNotListed and index 1 LatNoPosition; every other
// entry is a distinct latitude. `slots[prefix][suffix]` indexes `values`, so
// a code's answer is two loads away and a value shared by many codes is
// stored once.
struct LatTable {
    static const SixByteReal values[];
    static const std::uint32_t valueCount;
    static const std::uint16_t slots[kBlockCount][kSuffixCount];
    static const char source[]; // what the table was generated from
};

// The stored answer for a code, widened. Every 32-bit suffix answers; those
// outside 0..999 are never listed. A prefix outside 0..99 is not listed
// either, although the one caller never passes one.
long double LookupLat(int prefix, std::int32_t suffix);

} // namespace zonmere::detail
