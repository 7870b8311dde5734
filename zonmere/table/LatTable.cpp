#include "LatTable.h"

namespace zonmere::detail {

long double LookupLat(int prefix, std::int32_t suffix) {
    // As unsigned, a negative suffix or prefix lands far above the bound.
    const bool inTable = static_cast<std::uint32_t>(suffix) < kSuffixCount &&
                         static_cast<unsigned>(prefix) < kBlockCount;
    const std::uint16_t index = inTable ? LatTable::slots[prefix * kSuffixCount + suffix] : 0;
    return LatTable::values[index];
}

} // namespace zonmere::detail
