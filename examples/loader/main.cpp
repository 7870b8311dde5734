// A caller that knows the library only through its header: it loads it at run
// time (LoadLibraryA and GetProcAddress on Windows, dlopen and dlsym
// elsewhere), asks for a few codes and catches the error of bad ones as
// std::exception. What it prints is the same on every system, so two runs
// can be compared line by line. Exits 1 if a bad code did not fail.
//   loader [LIBRARY]    (default: Zonmere.dll beside the program, or libZonmere.so.1)
#ifdef _WIN32
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <fcntl.h>
#include <io.h>
#include <windows.h>
#else
#include <dlfcn.h>
#endif

#include <Zonmere.h>

#include <cstdio>
#include <exception>

int main(int argc, char** argv) {
#ifdef _WIN32
    _setmode(_fileno(stdout), _O_BINARY); // LF line ends, as elsewhere
    const char* path = argc > 1 ? argv[1] : "Zonmere.dll";
    HMODULE library = LoadLibraryA(path);
    if (!library) {
        std::fprintf(stderr, "%s: cannot load, error %lu\n", path, GetLastError());
        return 2;
    }
    // GetProcAddress's type stands for any function; the export's is this.
    auto* symbol = reinterpret_cast<void*>(GetProcAddress(library, zonmere::kNuGetLatSymbol));
#else
    const char* path = argc > 1 ? argv[1] : "libZonmere.so.1";
    void* library = dlopen(path, RTLD_NOW | RTLD_LOCAL);
    if (!library) {
        std::fprintf(stderr, "%s\n", dlerror());
        return 2;
    }
    void* symbol = dlsym(library, zonmere::kNuGetLatSymbol);
#endif
    if (!symbol) {
        std::fprintf(stderr, "%s: no %s\n", path, zonmere::kNuGetLatSymbol);
        return 2;
    }
    const auto nuGetLat = reinterpret_cast<zonmere::NuGetLatFunction>(symbol);

    // A latitude, one listed without a position, one not listed.
    for (const char* zip : {"00401", "99658", "00606", "99951"}) {
        const zonmere::CountedText text(zip);
        std::printf("%s\t%.21Lg\n", zip, nuGetLat(text.get()));
    }
    int uncaught = 0;
    for (const char* zip : {"0a401", "ab", "12x45"}) {
        const zonmere::CountedText text(zip);
        try {
            std::printf("%s\t%.21Lg\tno error\n", zip, nuGetLat(text.get()));
            ++uncaught;
        } catch (const std::exception& e) {
            std::printf("%s\tstd::exception\t%s\n", zip, e.what());
        }
    }
    return uncaught == 0 ? 0 : 1;
}
