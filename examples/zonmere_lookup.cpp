// A caller of libZonmere.so: loads the library at run time and prints the
// latitude of each ZIP code given on the command line.
//
//   zonmere_lookup 00401 99950 ABCDE
//   00401   41.138068999978714
//   99950   56.003664000018034
//   ABCDE: 'CDE' is not a valid integer value      (on stderr; exit status 1)
//
// The library is found like any other: through LD_LIBRARY_PATH, the run path
// of this program, or the system's library directories.
#include <dlfcn.h>

#include <cstdio>
#include <exception>

#include "Zonmere.h"

int main(int argc, char** argv) {
    void* library = dlopen("libZonmere.so", RTLD_NOW | RTLD_LOCAL);
    if (!library) {
        std::fprintf(stderr, "zonmere_lookup: %s\n", dlerror());
        return 2;
    }
    const auto nuGetLat =
        reinterpret_cast<zonmere::NuGetLatFunction>(dlsym(library, zonmere::kNuGetLatSymbol));
    if (!nuGetLat) {
        std::fprintf(stderr, "zonmere_lookup: %s\n", dlerror());
        return 2;
    }

    int status = 0;
    for (int i = 1; i < argc; ++i) {
        const zonmere::CountedText zip(argv[i]);
        try {
            const long double latitude = nuGetLat(zip.get());
            if (latitude == -1.0L)
                std::printf("%s\tnot listed\n", argv[i]);
            else if (latitude == 0.0L)
                std::printf("%s\tlisted without a position\n", argv[i]);
            else
                std::printf("%s\t%.17Lg\n", argv[i], latitude);
        } catch (const std::exception& e) {
            std::fprintf(stderr, "%s: %s\n", argv[i], e.what());
            status = 1;
        }
    }
    dlclose(library);
    return status;
}
