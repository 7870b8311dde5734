// zonmere-lookup: the latitude of US ZIP codes, from libZonmere.so.1.
//
//   zonmere-lookup 00401 99950 ABCDE
//   00401   41.138068999978714
//   99950   56.003664000018034
//   ABCDE: 'CDE' is not a valid integer value      (on stderr; exit status 1)
//
// Without codes on the command line it reads them from standard input, one
// per line. The library is loaded by its SONAME, as any outside program
// would: through LD_LIBRARY_PATH, the run path of this program (in the build
// tree) or the system's library directories.
#include <dlfcn.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <exception>
#include <string>
#include <string_view>

#include "Zonmere.h"

namespace {

constexpr const char* kProgram = "zonmere-lookup";
constexpr const char* kLibrary = "libZonmere.so.1";

// Exit statuses; the manual page and --help list them.
constexpr int kAllAnswered = 0;
constexpr int kBadCode = 1;
constexpr int kFailure = 2;

void printUsage(std::FILE* to) {
    std::fprintf(to,
                 "Usage: %s [ZIP]...\n"
                 "Print the latitude of each five-digit US ZIP code, in degrees north.\n"
                 "Without ZIP arguments, read the codes from standard input, one per line\n"
                 "(empty lines are skipped).\n"
                 "\n"
                 "Each answer is one line: the code, a tab, then the latitude, \"not listed\"\n"
                 "or \"listed without a position\". A code that is not a number is reported\n"
                 "on standard error and the others are still answered.\n"
                 "\n"
                 "  -h, --help     show this help and exit\n"
                 "      --version  show the version and exit\n"
                 "      --         treat every later argument as a code\n"
                 "\n"
                 "Exit status: %d if every code was answered, %d if some code was not valid,\n"
                 "%d on a usage error, when %s cannot be loaded, or on a read or\n"
                 "write error.\n",
                 kProgram, kAllAnswered, kBadCode, kFailure, kLibrary);
}

class Lookup {
public:
    explicit Lookup(zonmere::NuGetLatFunction nuGetLat) : nuGetLat_(nuGetLat) {}

    // Answers one code on stdout, or reports it on stderr.
    void answer(std::string_view code) {
        const std::string shown(code);
        try {
            const zonmere::CountedText zip(code);
            const long double latitude = nuGetLat_(zip.get());
            if (latitude == -1.0L)
                std::printf("%s\tnot listed\n", shown.c_str());
            else if (latitude == 0.0L)
                std::printf("%s\tlisted without a position\n", shown.c_str());
            else
                std::printf("%s\t%.17Lg\n", shown.c_str(), latitude);
        } catch (const std::exception& e) {
            std::fprintf(stderr, "%s: %s\n", shown.c_str(), e.what());
            status_ = kBadCode;
        }
    }

    int status() const { return status_; }

private:
    zonmere::NuGetLatFunction nuGetLat_;
    int status_ = kAllAnswered;
};

// Reads codes from stdin; a CR before the newline is dropped. Answers are
// flushed line by line so that a program at the other end of a pipe gets
// each one as soon as it asked.
bool answerLines(Lookup& lookup) {
    std::string line;
    int c;
    bool more = true;
    while (more) {
        line.clear();
        while ((c = std::getchar()) != EOF && c != '\n')
            line.push_back(static_cast<char>(c));
        more = c != EOF;
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        if (line.empty())
            continue;
        lookup.answer(line);
        if (std::fflush(stdout) != 0)
            return true;
    }
    if (std::ferror(stdin)) {
        std::fprintf(stderr, "%s: cannot read standard input: %s\n", kProgram,
                     std::strerror(errno));
        return false;
    }
    return true;
}

} // namespace

int main(int argc, char** argv) {
    int first = 1;
    for (; first < argc; ++first) {
        const std::string_view arg = argv[first];
        if (arg == "-h" || arg == "--help") {
            printUsage(stdout);
            return std::fflush(stdout) == 0 ? kAllAnswered : kFailure;
        }
        if (arg == "--version") {
            std::printf("%s %s\n", kProgram, ZONMERE_VERSION);
            return std::fflush(stdout) == 0 ? kAllAnswered : kFailure;
        }
        if (arg == "--") {
            ++first;
            break;
        }
        if (arg.starts_with("--")) {
            std::fprintf(stderr, "%s: unknown option '%s'\n", kProgram, argv[first]);
            printUsage(stderr);
            return kFailure;
        }
        // Anything else is a code: "-1234" is a text NuGetLat takes too.
        break;
    }

    void* library = dlopen(kLibrary, RTLD_NOW | RTLD_LOCAL);
    if (!library) {
        std::fprintf(stderr, "%s: %s\n", kProgram, dlerror());
        return kFailure;
    }
    const auto nuGetLat =
        reinterpret_cast<zonmere::NuGetLatFunction>(dlsym(library, zonmere::kNuGetLatSymbol));
    if (!nuGetLat) {
        std::fprintf(stderr, "%s: %s\n", kProgram, dlerror());
        return kFailure;
    }

    Lookup lookup(nuGetLat);
    bool readOk = true;
    if (first < argc) {
        for (int i = first; i < argc; ++i)
            lookup.answer(argv[i]);
    } else {
        readOk = answerLines(lookup);
    }
    // A full disk or a closed pipe must not pass for answers given.
    if (std::fflush(stdout) != 0 || std::ferror(stdout)) {
        std::fprintf(stderr, "%s: cannot write the answers: %s\n", kProgram, std::strerror(errno));
        return kFailure;
    }
    dlclose(library);
    return readOk ? lookup.status() : kFailure;
}
