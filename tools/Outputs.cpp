/*
 * Pairs a block output for stdout with one for stderr; when both reach the same file, report()
 * flushes the answers before each report and then the report itself, keeping the input's order.
 */
#include "Outputs.h"

#include <sys/stat.h>
#include <unistd.h>

namespace lookup {

namespace {

bool sameFile(int a, int b) {
    struct stat first;
    struct stat second;
    // A failed fstat counts as different files.
    return fstat(a, &first) == 0 && fstat(b, &second) == 0 && first.st_dev == second.st_dev &&
           first.st_ino == second.st_ino;
}

} // namespace

Outputs::Outputs()
    : answers_(STDOUT_FILENO), reports_(STDERR_FILENO),
      together_(sameFile(STDOUT_FILENO, STDERR_FILENO)) {}

void Outputs::report(std::string_view subject, std::string_view message) {
    if (together_)
        answers_.flush();
    reports_.append(subject);
    reports_.append(": ");
    reports_.append(message);
    reports_.append("\n");
    if (together_)
        reports_.flush();
}

bool Outputs::flush() {
    const bool written = answers_.flush();
    reports_.flush();
    return written;
}

} // namespace lookup
