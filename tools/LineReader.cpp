#include "LineReader.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <utility>

namespace lookup {

LineReader::LineReader(int fd, std::function<bool()> beforeRead)
    : fd_(fd), beforeRead_(std::move(beforeRead)), buffer_(kBlockSize) {}

bool LineReader::next(std::string_view& line) {
    for (;;) {
        const char* data = buffer_.data();
        const void* newline = std::memchr(data + scanned_, '\n', end_ - scanned_);
        std::size_t stop;
        if (newline) {
            stop = static_cast<std::size_t>(static_cast<const char*>(newline) - data);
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
    if (end_ == buffer_.size())
        buffer_.resize(2 * buffer_.size());
    for (;;) {
        const ssize_t n = ::read(fd_, buffer_.data() + end_, buffer_.size() - end_);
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
