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
// program (in the build tree) or the system's library directories. On
// Windows it is Zonmere.dll beside the program, and standard input and output
// are binary: CR LF is read as on Linux and answers end in LF alone.
#ifdef _WIN32
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <fcntl.h>
#include <io.h>
#include <windows.h>
#else
#include <dlfcn.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <exception>
#include <initializer_list>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "ShortestDecimal.h"
#include "SixByteReal.h"
#include "Zonmere.h"

namespace {

constexpr const char* kProgram = "zonmere-lookup";
#ifdef _WIN32
constexpr const char* kLibrary = "Zonmere.dll";
constexpr int kStdin = 0, kStdout = 1, kStderr = 2;
#else
constexpr const char* kLibrary = "libZonmere.so.1";
constexpr int kStdin = STDIN_FILENO, kStdout = STDOUT_FILENO, kStderr = STDERR_FILENO;
#endif

// Exit statuses; the manual page and --help list them.
constexpr int kAllAnswered = 0;
constexpr int kBadCode = 1;
constexpr int kFailure = 2;

constexpr std::size_t kBlockSize = 64 * 1024;
// NuGetLat reads the first five characters of a code and nothing else, so
// they decide its answer; an answer or report quotes at most kQuoted
// characters of the line, then "..." when it is longer. No line is ever
// held whole, so any length takes the same memory.
constexpr std::size_t kDeciding = 5;
constexpr std::size_t kQuoted = 64;

// ---- Everything that asks the operating system: reading, writing,
// ---- loading the library.

#ifdef _WIN32

// The C runtime's descriptors, in binary mode (see main).
long readSome(int fd, char* to, std::size_t size) {
    return _read(fd, to, static_cast<unsigned>(std::min<std::size_t>(size, 1U << 30)));
}

int writeAll(int fd, std::string_view data) {
    while (!data.empty()) {
        const int n = _write(fd, data.data(),
                             static_cast<unsigned>(std::min<std::size_t>(data.size(), 1U << 30)));
        if (n > 0)
            data.remove_prefix(static_cast<std::size_t>(n));
        else if (n == 0)
            return EIO;
        else
            return errno;
    }
    return 0;
}

// Files only: a pipe or a console has no file index to compare.
bool sameFile(int a, int b) {
    const auto first = reinterpret_cast<HANDLE>(_get_osfhandle(a));
    const auto second = reinterpret_cast<HANDLE>(_get_osfhandle(b));
    BY_HANDLE_FILE_INFORMATION x, y;
    return GetFileType(first) == FILE_TYPE_DISK && GetFileType(second) == FILE_TYPE_DISK &&
           GetFileInformationByHandle(first, &x) && GetFileInformationByHandle(second, &y) &&
           x.dwVolumeSerialNumber == y.dwVolumeSerialNumber &&
           x.nFileIndexHigh == y.nFileIndexHigh && x.nFileIndexLow == y.nFileIndexLow;
}

// NuGetLat from the DLL beside this program (not from the current folder or
// the search path), or null with why in error.
zonmere::NuGetLatFunction loadNuGetLat(std::string& error) {
    char self[MAX_PATH];
    const DWORD size = GetModuleFileNameA(nullptr, self, MAX_PATH);
    std::string path(self, size < MAX_PATH ? size : 0);
    path.erase(path.find_last_of("\\/") + 1);
    path += kLibrary;
    HMODULE library = LoadLibraryExA(path.c_str(), nullptr, LOAD_WITH_ALTERED_SEARCH_PATH);
    // GetProcAddress's type stands for any function; the export's is this.
    void* function =
        library ? reinterpret_cast<void*>(GetProcAddress(library, zonmere::kNuGetLatSymbol))
                : nullptr;
    if (!function)
        error = path + ": cannot " + (library ? "find NuGetLat" : "be loaded") + " (error " +
                std::to_string(GetLastError()) + ")";
    return reinterpret_cast<zonmere::NuGetLatFunction>(function);
}

#else

// Bytes read into `to`, 0 at the end of the input, or -1 with errno set.
long readSome(int fd, char* to, std::size_t size) {
    for (;;) {
        const ssize_t n = ::read(fd, to, size);
        if (n >= 0 || errno != EINTR)
            return static_cast<long>(n);
    }
}

// Writes all of data; returns 0, or the errno of the failure.
int writeAll(int fd, std::string_view data) {
    while (!data.empty()) {
        const ssize_t n = ::write(fd, data.data(), data.size());
        if (n > 0)
            data.remove_prefix(static_cast<std::size_t>(n));
        else if (n == 0)
            return EIO; // no progress: do not spin
        else if (errno != EINTR)
            return errno;
    }
    return 0;
}

bool sameFile(int a, int b) {
    struct stat first;
    struct stat second;
    return fstat(a, &first) == 0 && fstat(b, &second) == 0 && first.st_dev == second.st_dev &&
           first.st_ino == second.st_ino;
}

// NuGetLat from the library, or null with the loader's message in error.
zonmere::NuGetLatFunction loadNuGetLat(std::string& error) {
    void* library = dlopen(kLibrary, RTLD_NOW | RTLD_LOCAL);
    void* function = library ? dlsym(library, zonmere::kNuGetLatSymbol) : nullptr;
    if (!function)
        error = dlerror();
    return reinterpret_cast<zonmere::NuGetLatFunction>(function);
}

#endif

// ---- The tool.

// Text for one file descriptor, gathered and written in large pieces. After
// a failed write nothing more is written.
class Output {
public:
    explicit Output(int fd) : fd_(fd) { text_.reserve(2 * kBlockSize); }

    void append(std::string_view text) { text_.append(text); }
    void flushIfLarge() {
        if (text_.size() >= kBlockSize)
            flush();
    }
    bool flush() {
        if (error_ == 0)
            error_ = writeAll(fd_, text_);
        text_.clear();
        return error_ == 0;
    }
    // The errno of the failed write, or 0.
    int error() const { return error_; }

private:
    int fd_;
    int error_ = 0;
    std::string text_;
};

// The parts one after the other. (GCC 12 at -O3 warns falsely, -Wrestrict,
// about "text" + std::string.)
std::string joined(std::initializer_list<std::string_view> parts) {
    std::string text;
    for (const std::string_view part : parts)
        text.append(part);
    return text;
}

// The number written by a text of five digits, or -1.
int fiveDigitNumber(std::string_view key) {
    if (key.size() != kDeciding)
        return -1;
    int number = 0;
    for (const char c : key) {
        const unsigned digit = static_cast<unsigned char>(c) - unsigned{'0'};
        if (digit > 9)
            return -1;
        number = number * 10 + static_cast<int>(digit);
    }
    return number;
}

// Answers lines through NuGetLat, each code asked once: what follows a
// five-digit code in its answer is kept by the code's number, and why the
// pieces of other texts were refused by the pieces.
class Lookup {
public:
    // Reports go to the answers' Output when both reach one file, so that
    // the file keeps the order of the input.
    Lookup(zonmere::NuGetLatFunction nuGetLat, Output& answers, Output& reports)
        : nuGetLat_(nuGetLat), answers_(answers), reports_(reports), byNumber_(100000) {}

    // One line of `length` characters, of which `head` holds the first (all
    // of them, or kQuoted at least).
    void answer(std::string_view head, std::uint64_t length) {
        const std::string_view key = head.substr(0, kDeciding);
        if (const int number = fiveDigitNumber(key); number >= 0) {
            std::string& known = byNumber_[static_cast<std::size_t>(number)];
            if (known.empty()) {
                Outcome outcome = ask(key);
                if (outcome.refused) { // five digits always convert; never kept
                    write(reports_, head, length, true, outcome.text);
                    return;
                }
                known = std::move(outcome.text);
            }
            quote(answers_, head, length);
            answers_.append(known);
            answers_.flushIfLarge();
            return;
        }
        if (const std::string* why = refusal(key)) {
            write(reports_, head, length, true, *why);
            return;
        }
        const Outcome outcome = ask(key); // no exception: its pieces convert
        write(outcome.refused ? reports_ : answers_, head, length, outcome.refused, outcome.text);
    }

    bool refusedAny() const { return refusedAny_; }

private:
    static constexpr std::size_t kPieces = 65536; // a letter among three digits: 7,800

    // The text after a code in its answer ("\t41.138069\n"), or why the code
    // was refused.
    struct Outcome {
        bool refused;
        std::string text;
    };

    Outcome ask(std::string_view key) {
        // A constant counted text (count -1), which NuGetLat neither counts
        // nor frees.
        const zonmere::CountedTextHeader header{-1, static_cast<std::int32_t>(key.size())};
        alignas(zonmere::CountedTextHeader) char text[sizeof header + kDeciding + 1];
        std::memcpy(text, &header, sizeof header);
        std::memcpy(text + sizeof header, key.data(), key.size());
        text[sizeof header + key.size()] = '\0';
        long double latitude;
        try {
            latitude = nuGetLat_(key.empty() ? nullptr : text + sizeof header);
        } catch (const std::exception& e) {
            return {true, e.what()};
        }
        if (latitude == -1.0L)
            return {false, "\tnot listed\n"};
        if (latitude == 0.0L)
            return {false, "\tlisted without a position\n"};
        SixByteReal r;
        ExtendedToSixByte(latitude, r);
        return {false, joined({"\t", lookup::shortestDecimal(r), "\n"})};
    }

    // Why NuGetLat refuses a text other than five digits, or null when it
    // answers it. NuGetLat converts characters 3 to 5, then the first, then
    // the second, and names the first piece that is no integer; so each
    // piece is asked once, put among digits in its place. A refusal costs an
    // exception (some 1.5 us), and typos, which mostly differ from each
    // other, mostly share their bad piece with one seen before.
    const std::string* refusal(std::string_view key) {
        if (key.empty())
            return nullptr;
        const std::string probes[] = {
            joined({"00", key.substr(std::min<std::size_t>(2, key.size()))}),
            joined({key.substr(0, 1), "0000"}),
            key.size() > 1 ? joined({"0", key.substr(1, 1), "000"}) : ""};
        for (const std::string& probe : probes) {
            if (probe.empty())
                break;
            auto it = pieces_.find(probe);
            if (it == pieces_.end()) {
                if (pieces_.size() >= kPieces)
                    pieces_.clear();
                Outcome outcome = ask(probe);
                it = pieces_.emplace(probe, outcome.refused ? std::move(outcome.text) : "").first;
            }
            if (!it->second.empty())
                return &it->second;
        }
        return nullptr;
    }

    static void quote(Output& out, std::string_view head, std::uint64_t length) {
        out.append(
            head.substr(0, static_cast<std::size_t>(std::min<std::uint64_t>(length, kQuoted))));
        if (length > kQuoted)
            out.append("...");
    }

    // Writes an answer, or a report of why the code was refused.
    void write(Output& out, std::string_view head, std::uint64_t length, bool refused,
               std::string_view text) {
        quote(out, head, length);
        if (refused) {
            out.append(": ");
            out.append(text);
            out.append("\n");
            refusedAny_ = true;
        } else {
            out.append(text);
        }
        out.flushIfLarge();
    }

    zonmere::NuGetLatFunction nuGetLat_;
    Output& answers_;
    Output& reports_;
    std::vector<std::string> byNumber_;                   // empty until asked
    std::unordered_map<std::string, std::string> pieces_; // probe: why refused, or ""
    bool refusedAny_ = false;
};

// Answers the lines of fd, read in blocks: a line ends at a newline or at
// the end of the input, a CR before the newline is dropped, and empty lines
// are skipped. Everything gathered is written out before each read, which
// may wait for more input: a program at the other end of a pipe gets each
// answer as soon as it asked. Reading stops when the answers cannot be
// written. Returns the errno of a failed read, or 0.
int answerLines(int fd, Lookup& lookup, Output& answers, Output& reports) {
    std::vector<char> block(kBlockSize);
    // A line that runs on past the end of a block: its first characters,
    // its length so far, and its last character.
    std::string head;
    std::uint64_t length = 0;
    char last = '\0';
    const auto answer = [&](std::string_view line, std::uint64_t size, char end) {
        if (size > 0 && end == '\r')
            --size;
        if (size > 0)
            lookup.answer(line.substr(0, static_cast<std::size_t>(
                                             std::min<std::uint64_t>(line.size(), size))),
                          size);
    };
    for (;;) {
        reports.flush();
        if (!answers.flush())
            return 0;
        const long n = readSome(fd, block.data(), block.size());
        if (n < 0)
            return errno;
        if (n == 0)
            break;
        const char* from = block.data();
        const char* const end = from + n;
        while (from < end) {
            const auto* newline = static_cast<const char*>(
                std::memchr(from, '\n', static_cast<std::size_t>(end - from)));
            const char* const stop = newline ? newline : end;
            const auto size = static_cast<std::size_t>(stop - from);
            if (length == 0 && newline) { // the whole line is in this block
                answer({from, size}, size, size > 0 ? stop[-1] : '\0');
            } else {
                head.append(from, std::min(size, kQuoted - head.size()));
                length += size;
                last = size > 0 ? stop[-1] : last;
                if (!newline)
                    break; // it goes on in the next block
                answer(head, length, last);
                head.clear();
                length = 0;
            }
            from = stop + 1;
        }
    }
    answer(head, length, last); // the last line, without a newline
    return 0;
}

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
                 "others are still answered. Only the first five characters of a line count;\n"
                 "a line longer than %zu characters is quoted by its first %zu and \"...\".\n"
                 "Everything answered is written out before more input is read.\n"
                 "\n"
                 "  -h, --help     show this help and exit\n"
                 "      --version  show the version and exit\n"
                 "      --         treat every later argument as a code\n"
                 "\n"
                 "Exit status: %d if every code was answered, %d if some code was not valid,\n"
                 "%d on a usage error, when %s cannot be loaded, or on a read or\n"
                 "write error.\n",
                 kProgram, kQuoted, kQuoted, kAllAnswered, kBadCode, kFailure, kLibrary);
}

// Ends the program after a failure, with its message after any reports.
int fail(Output& reports, const std::string& message) {
    reports.flush();
    writeAll(kStderr, std::string(kProgram) + ": " + message + "\n");
    return kFailure;
}

} // namespace

int main(int argc, char** argv) {
#ifdef _WIN32
    // No CR added or taken away: the bytes are Linux's.
    for (const int fd : {kStdin, kStdout, kStderr})
        _setmode(fd, _O_BINARY);
#endif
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

    std::string error;
    const zonmere::NuGetLatFunction nuGetLat = loadNuGetLat(error);
    if (!nuGetLat) {
        std::fprintf(stderr, "%s: %s\n", kProgram, error.c_str());
        return kFailure;
    }

    Output answers(kStdout);
    Output separateReports(kStderr);
    Output& reports = sameFile(kStdout, kStderr) ? answers : separateReports;
    Lookup lookup(nuGetLat, answers, reports);
    int readError = 0;
    if (first < argc) {
        for (int i = first; i < argc; ++i)
            lookup.answer(argv[i], std::strlen(argv[i]));
    } else {
        readError = answerLines(kStdin, lookup, answers, reports);
    }
    // A full disk or a closed pipe must not pass for answers given.
    if (!answers.flush())
        return fail(reports,
                    std::string("cannot write the answers: ") + std::strerror(answers.error()));
    if (readError != 0)
        return fail(reports,
                    std::string("cannot read standard input: ") + std::strerror(readError));
    reports.flush();
    return lookup.refusedAny() ? kBadCode : kAllAnswered;
}
