// zonmere-lookup: the latitude of US ZIP codes, from libZonmere.so.1.
//
//   zonmere-lookup 00401 99950 ABCDE
//   00401   41.138069
//   99950   56.003664
//   ABCDE: 'CDE' is not a valid integer value      (on stderr; exit status 1)
//
// Without codes on the command line it reads them from standard input, one
// per line. Each latitude is printed as the shortest decimal that converts
// back to the same six-byte real. The library is loaded by its SONAME, as
// any outside program would: through LD_LIBRARY_PATH, the run path of this
// program (in the build tree) or the system's library directories.
#include <dlfcn.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "LineReader.h"
#include "Lookup.h"
#include "Outputs.h"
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
                 "or \"listed without a position\". The latitude is the shortest decimal that\n"
                 "converts back to the same six-byte value, always with a point (41.138069,\n"
                 "40.0). A code that is not a number is reported on standard error and the\n"
                 "others are still answered. Everything answered is written out before more\n"
                 "input is read.\n"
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

// Answers the codes on stdin, one per line; empty lines are skipped. All
// that is answered goes out before each read, which may wait for more
// input: a program at the other end of a pipe gets each answer as soon as
// it asked, and a file is still written in large blocks. Returns the errno
// of a failed read, or 0.
int answerLines(lookup::Lookup& lookup, lookup::Outputs& outputs) {
    static_assert(lookup::LineReader::kReadable >= lookup::Lookup::kReadable);
    lookup::LineReader reader(STDIN_FILENO, [&] {
        lookup.answerPending();
        return outputs.flush();
    });
    std::string_view line;
    while (reader.next(line)) {
        if (!line.empty())
            lookup.add(line);
    }
    lookup.answerPending();
    return reader.error();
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

    lookup::Outputs outputs;
    lookup::Lookup lookup(nuGetLat, outputs);
    int readError = 0;
    if (first < argc) {
        std::vector<std::string> codes; // each with the bytes add() may read after it
        for (int i = first; i < argc; ++i)
            codes.push_back(std::string(argv[i]) + std::string(lookup::Lookup::kReadable, '\0'));
        for (const std::string& code : codes)
            lookup.add(std::string_view(code).substr(0, code.size() - lookup::Lookup::kReadable));
        lookup.answerPending();
    } else {
        readError = answerLines(lookup, outputs);
    }
    // A full disk or a closed pipe must not pass for answers given.
    if (!outputs.flush()) {
        outputs.report(kProgram, std::string("cannot write the answers: ") +
                                     std::strerror(outputs.answerError()));
        outputs.flush();
        return kFailure;
    }
    if (readError != 0) {
        outputs.report(kProgram,
                       std::string("cannot read standard input: ") + std::strerror(readError));
        outputs.flush();
        return kFailure;
    }
    dlclose(library);
    return lookup.refusedAny() ? kBadCode : kAllAnswered;
}
