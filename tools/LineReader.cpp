#include "LineReader.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <utility>

namespace lookup {

LineReader::LineReader(int fd, std::function<bool()> beforeRead)
    : fd_(fd), beforeRead_(std::move(beforeRead)), buffer_(kBlockSize + kReadable),
      capacity_(kBlockSize) {}

namespace {

// The first newline in [from, to), or null. Codes are short: the first few
// bytes are looked at here, where a call of memchr would cost more.
const char* findNewline(const char* from, const char* to) {
    const char* const near = from + std::min<std::size_t>(8, static_cast<std::size_t>(to - from));
    for (; from < near; ++from) {
        if (*from == '\n')
            return from;
    }
    if (from == to)
        return nullptr;
    return static_cast<const char*>(std::memchr(from, '\n', static_cast<std::size_t>(to - from)));
}

} // namespace

bool LineReader::next(std::string_view& line) {
    for (;;) {
        const char* data = buffer_.data();
        const char* newline = findNewline(data + scanned_, data + end_);
        std::size_t stop;
        if (newline) {
            stop = static_cast<std::size_t>(newline - data);
            scanned_ = stop + 1;
        } else if (atEnd_ && begin_ < end_) {
            stop = end_; // the last line, without a newline
            scanned_ = end_;
        } else {
            scanned_ = end_;
            if (atEnd_ || !fill())
                return false;
            continue;
        }
        std::size_t length = stop - begin_;
        if (length > 0 && data[begin_ + length - 1] == '\r')
            --length;
        line = std::string_view(data + begin_, length);
        begin_ = scanned_;
        return true;
    }
}

// Reads the next block after the unfinished line, which moves to the front
// first; the buffer grows only for a line longer than itself. The lines
// handed out stay valid until the hook has run.
bool LineReader::fill() {
    if (beforeRead_ && !beforeRead_())
        return false;
    if (begin_ > 0) {
        std::memmove(buffer_.data(), buffer_.data() + begin_, end_ - begin_);
        end_ -= begin_;
        scanned_ -= begin_;
        begin_ = 0;
    }
    if (end_ == capacity_) {
        capacity_ *= 2;
        buffer_.resize(capacity_ + kReadable);
    }
    for (;;) {
        const ssize_t n = ::read(fd_, buffer_.data() + end_, capacity_ - end_);
        if (n > 0) {
            end_ += static_cast<std::size_t>(n);
            return true;
        }
        if (n == 0) {
            atEnd_ = true;
            return true;
        }
        if (errno != EINTR) {
            error_ = errno;
            return false;
        }
    }
}

} // namespace lookup
