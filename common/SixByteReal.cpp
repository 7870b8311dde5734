/*
 * Throws EOverflow from outside the header's inline conversions.
 */
#include "SixByteReal.h"

namespace sixbyte_detail {

void throwOverflow() {
    throw EOverflow();
}

} // namespace sixbyte_detail
