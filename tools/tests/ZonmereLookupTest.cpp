// zonmere-lookup as a process: a conversation through pipes, every code of
// the table in one run, a long mixed input whose answers and errors must
// come out in the order of the input, and lines too long to hold.
#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "LookupCommand.h"
#include "ShortestCheck.h"
#include "ShortestDecimal.h"
#include "SixByteReal.h"
#include "Zonmere.h"

extern char** environ;

namespace {

using lookup::testing::isShortestDecimal;

std::string temporaryPath(const std::string& name) {
    const char* dir = std::getenv("TMPDIR");
    return std::string(dir && *dir ? dir : "/tmp") + "/zonmere-lookup-test-" +
           std::to_string(getpid()) + "-" + name;
}

std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

void writeFile(const std::string& path, const std::string& text) {
    std::ofstream(path, std::ios::binary) << text;
}

// The environment of this test, with the library's folder for the loader
// (under the sanitizers the tool's own run path is not used).
std::vector<char*> environment() {
    static std::string libraryPath = std::string("LD_LIBRARY_PATH=") + ZONMERE_LIBRARY_DIR;
    std::vector<char*> env;
    for (char** e = environ; *e; ++e) {
        if (std::string_view(*e).starts_with("LD_LIBRARY_PATH="))
            continue;
        env.push_back(*e);
    }
    env.push_back(libraryPath.data());
    env.push_back(nullptr);
    return env;
}

// Starts the tool with the given descriptors as its stdin, stdout, stderr.
pid_t start(int in, int out, int err, const std::vector<int>& closeInChild = {}) {
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, in, 0);
    posix_spawn_file_actions_adddup2(&actions, out, 1);
    posix_spawn_file_actions_adddup2(&actions, err, 2);
    for (int fd : closeInChild)
        posix_spawn_file_actions_addclose(&actions, fd);
    // Through the emulator where the build is for another architecture.
    std::vector<char*> argv;
    for (const char* word : kLookupCommand)
        argv.push_back(const_cast<char*>(word));
    argv.push_back(nullptr);
    std::vector<char*> env = environment();
    pid_t pid = -1;
    const int failed = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), env.data());
    posix_spawn_file_actions_destroy(&actions);
    EXPECT_EQ(failed, 0) << argv[0];
    return pid;
}

// The exit status (-1 when killed), and the peak resident memory in KiB.
int waitFor(pid_t pid, long* peakKiB = nullptr) {
    int status = 0;
    rusage usage{};
    if (pid <= 0 || wait4(pid, &status, 0, &usage) != pid)
        return -1;
    if (peakKiB)
        *peakKiB = usage.ru_maxrss;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// The resident memory of a running process in KiB, 0 once it has ended.
long residentKiB(pid_t pid) {
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.starts_with("VmRSS:"))
            return std::stol(line.substr(6));
    }
    return 0;
}

// Runs the tool on an input file; stdout and stderr to the files named
// (the same name: one file opened once, as with 2>&1).
int runOnFiles(const std::string& in, const std::string& out, const std::string& err,
               long* peakKiB = nullptr) {
    const int inFd = open(in.c_str(), O_RDONLY);
    const int outFd = open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    const int errFd = err == out ? outFd : open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    const pid_t pid = start(inFd, outFd, errFd);
    close(inFd);
    close(outFd);
    if (errFd != outFd)
        close(errFd);
    return waitFor(pid, peakKiB);
}

// What the library says of a code, as the tool writes it: an answer line on
// stdout or an error line on stderr, which quote a long code by its first
// 64 characters and "...".
struct Expected {
    bool error;
    std::string line;
};

Expected expectedFor(const std::string& code) {
    const std::string quoted = code.size() > 64 ? code.substr(0, 64) + "..." : code;
    try {
        const long double latitude = NuGetLat(zonmere::CountedText(code).get());
        if (latitude == -1.0L)
            return {false, quoted + "\tnot listed\n"};
        if (latitude == 0.0L)
            return {false, quoted + "\tlisted without a position\n"};
        SixByteReal r;
        ExtendedToSixByte(latitude, r);
        return {false, quoted + "\t" + lookup::shortestDecimal(r) + "\n"};
    } catch (const std::exception& e) {
        return {true, quoted + ": " + e.what() + "\n"};
    }
}

// A program at the other end of a pipe writes one code and waits for its
// answer before it writes the next: each answer must come while the tool
// still waits for more input, not only when the input ends.
TEST(ZonmereLookup, AnswersEachCodeBeforeReadingTheNext) {
    int toTool[2], fromTool[2];
    ASSERT_EQ(pipe(toTool), 0);
    ASSERT_EQ(pipe(fromTool), 0);
    const pid_t pid = start(toTool[0], fromTool[1], 2, {toTool[1], fromTool[0]});
    close(toTool[0]);
    close(fromTool[1]);
    // Whatever fails, the tool sees the end of its input and is waited for.
    struct Ending {
        int in, out;
        pid_t pid;
        ~Ending() {
            if (in >= 0)
                close(in);
            close(out);
            waitFor(pid);
        }
    } ending{toTool[1], fromTool[0], pid};

    const char* codes[] = {"00401", "99950", "00606", "99951", "12345"};
    for (const char* code : codes) {
        const std::string line = std::string(code) + "\n";
        ASSERT_EQ(write(ending.in, line.data(), line.size()), static_cast<ssize_t>(line.size()));
        std::string answer;
        while (answer.empty() || answer.back() != '\n') {
            pollfd ready{ending.out, POLLIN, 0};
            ASSERT_EQ(poll(&ready, 1, 10000), 1) << "no answer to " << code << " within 10 s";
            char buffer[256];
            const ssize_t n = read(ending.out, buffer, sizeof buffer);
            ASSERT_GT(n, 0);
            answer.append(buffer, static_cast<std::size_t>(n));
        }
        EXPECT_EQ(answer, expectedFor(code).line);
    }
    close(ending.in);
    ending.in = -1;
    char rest;
    EXPECT_EQ(read(ending.out, &rest, 1), 0); // nothing more, then the end
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    ending.pid = -1;
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
}

// All 100,000 codes in one run: every latitude is the shortest decimal that
// reads back as the library's six bytes.
TEST(ZonmereLookup, EveryCodeGetsTheShortestDecimal) {
    std::string input;
    for (int code = 0; code < 100000; ++code) {
        char text[8];
        std::snprintf(text, sizeof text, "%05d\n", code);
        input += text;
    }
    const std::string in = temporaryPath("all.in"), out = temporaryPath("all.out"),
                      err = temporaryPath("all.err");
    writeFile(in, input);
    ASSERT_EQ(runOnFiles(in, out, err), 0);
    EXPECT_EQ(readFile(err), "");

    std::istringstream answers(readFile(out));
    std::string line;
    int code = 0;
    int latitudes = 0;
    while (std::getline(answers, line)) {
        char text[12];
        std::snprintf(text, sizeof text, "%05d", code);
        ASSERT_EQ(line.substr(0, 6), std::string(text) + "\t") << line;
        const std::string answer = line.substr(6);
        const long double latitude = NuGetLat(zonmere::CountedText(text).get());
        if (latitude == -1.0L) {
            ASSERT_EQ(answer, "not listed") << text;
        } else if (latitude == 0.0L) {
            ASSERT_EQ(answer, "listed without a position") << text;
        } else {
            SixByteReal r;
            ExtendedToSixByte(latitude, r);
            ASSERT_TRUE(isShortestDecimal(answer, r)) << text;
            ++latitudes;
        }
        ++code;
    }
    EXPECT_EQ(code, 100000);
    EXPECT_GT(latitudes, 40000);
    for (const std::string& path : {in, out, err})
        std::remove(path.c_str());
}

// Codes, malformed texts, CR LF and empty lines, lines around the length
// quoted whole, lines longer than the tool's blocks and a last line without
// a newline, over many blocks. With
// both streams in one file, answers and errors keep the order of the input;
// in two files, each keeps its own.
TEST(ZonmereLookup, AnswersAndErrorsKeepTheInputOrder) {
    const std::string malformed[] = {"ABCDE", "N/A", "12", "9O210", " ", "-", "1234X"};
    std::string input;
    std::string together, answers, errors;
    const auto add = [&](const std::string& code, const std::string& ending) {
        input += code + ending;
        const Expected e = expectedFor(code);
        together += e.line;
        (e.error ? errors : answers) += e.line;
    };
    for (int i = 0; i < 60000; ++i) {
        char code[8];
        std::snprintf(code, sizeof code, "%05d", (i * 7919) % 100000);
        if (i % 9 == 4)
            add(malformed[i % 7], "\n");
        else
            add(code, i % 5 == 0 ? "\r\n" : "\n");
        if (i % 1000 == 0)
            input += "\n"; // skipped
        if (i == 30000) {
            add("00401" + std::string(200000, '7'), "\n");
            add("N/A" + std::string(70000, 'x'), "\r\n");
        }
        if (i == 40000) {
            for (const std::size_t length : {63, 64, 65}) {
                add("99950" + std::string(length - 5, '1'), "\r\n");
                add("ZIP" + std::string(length - 3, '2'), "\n");
            }
        }
    }
    add("99950", ""); // the last line, without a newline

    const std::string in = temporaryPath("mixed.in"), out = temporaryPath("mixed.out"),
                      err = temporaryPath("mixed.err");
    writeFile(in, input);
    EXPECT_EQ(runOnFiles(in, out, out), 1);
    const std::string inOneFile = readFile(out);
    EXPECT_EQ(inOneFile.size(), together.size());
    EXPECT_TRUE(inOneFile == together) << "answers and errors out of order";

    EXPECT_EQ(runOnFiles(in, out, err), 1);
    EXPECT_TRUE(readFile(out) == answers) << "answers differ";
    EXPECT_TRUE(readFile(err) == errors) << "errors differ";
    for (const std::string& path : {in, out, err})
        std::remove(path.c_str());
}

// Texts other than five digits, answered or refused as the library does:
// each piece of a text (characters 3 to 5, the first, the second) bad or
// good in its own place and in the others', short texts, blanks, signs and
// NUL bytes, each text several times and in a different company.
TEST(ZonmereLookup, OtherTextsAsTheLibrarySaysThem) {
    std::vector<std::string> texts = {"ABCDE",
                                      "N/A",
                                      "12",
                                      "9O210",
                                      " ",
                                      "-",
                                      "1234X",
                                      "5",
                                      "A",
                                      "AB",
                                      "123",
                                      "1234",
                                      "+1234",
                                      " 1234",
                                      "-1234",
                                      "12 34",
                                      "1-234",
                                      "00 01",
                                      "00+01",
                                      "00-01",
                                      "0040 ",
                                      "0040",
                                      "004-1",
                                      "99950X",
                                      "0X401",
                                      std::string("00\0\0\0", 5),
                                      std::string("\0", 1)};
    const std::string code = "40221";
    for (std::size_t at = 0; at < code.size(); ++at) {
        for (const char c : {'A', 'Z', ' ', '-', '+'}) {
            std::string typo = code;
            typo[at] = c;
            texts.push_back(typo);
            texts.push_back(typo.substr(0, at + 1));
        }
    }
    std::string input, expected;
    for (int round = 0; round < 3; ++round) { // forwards, backwards, forwards
        for (std::size_t i = 0; i < texts.size(); ++i) {
            const std::string& text = texts[round == 1 ? texts.size() - 1 - i : i];
            input += text + "\n";
            expected += expectedFor(text).line;
        }
    }
    const std::string in = temporaryPath("other.in"), out = temporaryPath("other.out");
    writeFile(in, input);
    EXPECT_EQ(runOnFiles(in, out, out), 1);
    EXPECT_EQ(readFile(out), expected);
    for (const std::string& path : {in, out})
        std::remove(path.c_str());
}

// Only the first characters of a line count, so a line of any length, even
// one that never ends, is read in the same memory: a gigabyte-long line
// through a pipe, then /dev/zero until the tool is stopped. The tool's size
// is watched as it runs, so that a fault stops it before it fills the
// machine.
TEST(ZonmereLookup, LongLinesTakeNoMoreMemory) {
    const std::string in = temporaryPath("short.in"), out = temporaryPath("long.out"),
                      err = temporaryPath("long.err");
    writeFile(in, "00401\n");
    long peakKiB = 0;
    ASSERT_EQ(runOnFiles(in, out, err, &peakKiB), 0);
    const long limitKiB = peakKiB + 16 * 1024;

    std::signal(SIGPIPE, SIG_IGN); // a tool that ended early fails the writes instead
    int toTool[2];
    ASSERT_EQ(pipe(toTool), 0);
    int outFd = open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    int errFd = open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    pid_t pid = start(toTool[0], outFd, errFd, {toTool[1]});
    close(toTool[0]);
    const auto send = [&](const std::string& text) {
        return write(toTool[1], text.data(), text.size()) == static_cast<ssize_t>(text.size());
    };
    const std::string mebibyte(1 << 20, '7');
    bool sent = send("00401");
    long largestKiB = 0;
    for (int i = 0; sent && i < 1024; ++i) {
        sent = send(mebibyte);
        if (i % 16 == 0)
            largestKiB = std::max(largestKiB, residentKiB(pid));
        if (largestKiB > limitKiB)
            kill(pid, SIGKILL);
    }
    sent = sent && send("\r\nN/A" + std::string(100000, 'x') + "\n99950");
    close(toTool[1]);
    EXPECT_TRUE(sent);
    EXPECT_EQ(waitFor(pid, &peakKiB), 1);
    EXPECT_LE(peakKiB, limitKiB) << "for a line of 1 GiB";
    EXPECT_EQ(readFile(out), "00401" + std::string(59, '7') + "...\t41.138069\n99950\t56.003664\n");
    EXPECT_EQ(readFile(err),
              "N/A" + std::string(61, 'x') + "...: 'Axx' is not a valid integer value\n");

    // A line without end: the tool is still reading when it is stopped.
    const int zero = open("/dev/zero", O_RDONLY);
    pid = start(zero, outFd, errFd);
    close(zero);
    for (int i = 0; i < 20 && residentKiB(pid) <= limitKiB; ++i)
        usleep(50000);
    kill(pid, SIGKILL);
    int status = 0;
    rusage usage{};
    ASSERT_EQ(wait4(pid, &status, 0, &usage), pid);
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << status;
    EXPECT_LE(usage.ru_maxrss, limitKiB) << "for /dev/zero";
    close(outFd);
    close(errFd);
    for (const std::string& path : {in, out, err})
        std::remove(path.c_str());
}

} // namespace
