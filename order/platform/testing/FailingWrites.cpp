#include "FailingWrites.h"

#include <QDir>
#include <QFile>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <climits>
#include <string>
#include <sys/syscall.h>
#include <unistd.h>

namespace {

struct Failure {
    std::string folder; // with a trailing slash
    int err = 0;
    qint64 allowed = 0;
    std::atomic<int> refused{0};
};

Failure failure;
std::atomic<bool> armed{false};

bool underFolder(int fd) {
    char link[PATH_MAX];
    const std::string proc = "/proc/self/fd/" + std::to_string(fd);
    const ssize_t n = ::readlink(proc.c_str(), link, sizeof link - 1);
    return n > 0 && std::string(link, static_cast<size_t>(n)).rfind(failure.folder, 0) == 0;
}

} // namespace

// Takes the place of the C library's write() in a test program, for its own
// code and for the shared libraries it loads.
extern "C" ssize_t write(int fd, const void* data, size_t size) {
    if (armed.load() && underFolder(fd)) {
        if (failure.allowed <= 0) {
            ++failure.refused;
            errno = failure.err;
            return -1;
        }
        size = std::min(size, static_cast<size_t>(failure.allowed));
        failure.allowed -= static_cast<qint64>(size);
    }
    return ::syscall(SYS_write, fd, data, size);
}

namespace failingwrites {

Armed::Armed(const QString& folder, int err, qint64 allowedBytes) {
    failure.folder = QFile::encodeName(QDir(folder).canonicalPath()).toStdString() + '/';
    failure.err = err;
    failure.allowed = allowedBytes;
    failure.refused = 0;
    armed = true;
}

Armed::~Armed() {
    armed = false;
}

int Armed::refused() const {
    return failure.refused.load();
}

} // namespace failingwrites
