// Lines from a file descriptor, read in large blocks. A line ends at a
// newline, or at the end of the input without one; a CR before the newline
// is dropped. Lines may be of any length.
#pragma once

#include <cstddef>
#include <functional>
#include <string_view>
#include <vector>

namespace lookup {

class LineReader {
public:
    static constexpr std::size_t kBlockSize = 64 * 1024;
    // Bytes that may be read past the start of a line handed out, whatever
    // its length: a short copy can then move a fixed number of bytes.
    static constexpr std::size_t kReadable = 16;

    // beforeRead runs before each read() call, that is whenever every line
    // read so far has been handed out and the next read may wait for more
    // input; returning false stops the reader as at the end of the input.
    LineReader(int fd, std::function<bool()> beforeRead);

    // The next line; false at the end of the input or on a read error. The
    // lines handed out stay valid until beforeRead runs, or the reader ends.
    bool next(std::string_view& line);
    // The errno of a failed read, or 0.
    int error() const { return error_; }

private:
    bool fill();

    int fd_;
    std::function<bool()> beforeRead_;
    std::vector<char> buffer_; // kReadable bytes more than what is read into it
    std::size_t capacity_;     // what is read into it at most
    std::size_t begin_ = 0;    // first character not handed out
    std::size_t scanned_ = 0;  // no newline in [begin_, scanned_)
    std::size_t end_ = 0;      // end of what was read
    bool atEnd_ = false;
    int error_ = 0;
};

} // namespace lookup
