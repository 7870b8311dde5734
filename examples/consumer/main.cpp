// Links against libZonmere and checks the answers a caller relies on: the
// three kinds of answer and the error for a text that is not a number.
// Prints what it got and exits 1 on any difference.
//
// With CMake: find_package(Zonmere 1.0 REQUIRED) and Zonmere::Zonmere
// (CMakeLists.txt here). With pkg-config:
//   c++ -std=c++20 main.cpp $(pkg-config --cflags --libs zonmere)
#include <Zonmere.h>

#include <cstdio>
#include <cstring>
#include <exception>

int main() {
    struct Case {
        const char* zip;
        long double latitude;
    };
    const Case cases[] = {
        {"00401", 41.138068999978714L}, // rounded to the six-byte real's precision
        {"00606", 0.0L},                // listed without a position
        {"99951", -1.0L},               // not listed
    };
    int failures = 0;
    for (const Case& c : cases) {
        const zonmere::CountedText zip(c.zip);
        const long double latitude = NuGetLat(zip.get());
        std::printf("%s\t%.17Lg\n", c.zip, latitude);
        // Compared as printed: 17 digits tell the stored values apart.
        char got[40], want[40];
        std::snprintf(got, sizeof got, "%.17Lg", latitude);
        std::snprintf(want, sizeof want, "%.17Lg", c.latitude);
        if (std::strcmp(got, want) != 0) {
            std::fprintf(stderr, "%s: got %s, expected %s\n", c.zip, got, want);
            ++failures;
        }
    }

    static constexpr zonmere::ConstantText bad("ABCDE");
    try {
        NuGetLat(bad.get());
        std::fprintf(stderr, "ABCDE: no error\n");
        ++failures;
    } catch (const std::exception& e) {
        std::printf("ABCDE\t%s\n", e.what());
        if (std::strcmp(e.what(), "'CDE' is not a valid integer value") != 0)
            ++failures;
    }
    return failures == 0 ? 0 : 1;
}
