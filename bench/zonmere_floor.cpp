// The floor under NuGetLat's figures: an export of the same signature that
// reads nothing and returns a constant, loaded and called the same way. What
// it costs is the caller's own loop: the indirect call and storing the
// 80-bit answer.
#include "Zonmere.h"

extern "C" ZONMERE_EXPORT long double ConstantLat(const char*) {
    return 41.0L;
}
