#include "BlockOutput.h"

#include <unistd.h>

#include <cerrno>

namespace lookup {

BlockOutput::BlockOutput(int fd) : fd_(fd), buffer_(new char[kBlockSize + kRoom]) {}

bool BlockOutput::flush() {
    writeOut(buffer_.get(), used_);
    used_ = 0;
    return error_ == 0;
}

// A long text goes out right after what was gathered before it.
void BlockOutput::appendLong(std::string_view text) {
    flush();
    writeOut(text.data(), text.size());
}

void BlockOutput::writeOut(const char* data, std::size_t size) {
    std::size_t done = 0;
    while (error_ == 0 && done < size) {
        const ssize_t n = ::write(fd_, data + done, size - done);
        if (n > 0)
            done += static_cast<std::size_t>(n);
        else if (n == 0)
            error_ = EIO; // no progress: do not spin
        else if (errno != EINTR)
            error_ = errno;
    }
}

} // namespace lookup
