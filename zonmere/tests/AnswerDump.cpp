// Writes NuGetLat's answer for every five-digit code, 00000 to 99999, one
// line each: the code and the bits of the answer as a double, in hex. Every
// answer is a double exactly, so two machines agree on the answers exactly
// when their lines do, whatever their long double and byte order.
#include <cstdint>
#include <cstdio>
#include <cstring>

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#endif

#include "Zonmere.h"

int main() {
#ifdef _WIN32
    // Lines end in LF alone, as on every other machine.
    _setmode(_fileno(stdout), _O_BINARY);
#endif
    for (int code = 0; code < 100000; ++code) {
        char zip[12];
        std::snprintf(zip, sizeof zip, "%05d", code);
        const zonmere::CountedText text(zip);
        const auto answer = static_cast<double>(NuGetLat(text.get()));
        std::uint64_t bits;
        std::memcpy(&bits, &answer, sizeof bits);
        std::printf("%s %016llx\n", zip, static_cast<unsigned long long>(bits));
    }
    return std::fflush(stdout) == 0 && !std::ferror(stdout) ? 0 : 1;
}
