// Output to a file descriptor in large blocks: text is gathered in memory
// and written when a block is full or when the caller flushes.
#pragma once

#include <cstddef>
#include <cstring>
#include <memory>
#include <string_view>

namespace lookup {

class BlockOutput {
public:
    static constexpr std::size_t kBlockSize = 64 * 1024;
    // What room() can hand out at once.
    static constexpr std::size_t kRoom = 4096;

    explicit BlockOutput(int fd);

    void append(std::string_view text) {
        if (text.size() > kRoom) {
            appendLong(text);
            return;
        }
        std::memcpy(room(), text.data(), text.size());
        commit(room() + text.size());
    }

    // Where the next kRoom characters may be written; commit() takes what
    // was written. Below a full block there is always that much room.
    char* room() { return buffer_.get() + used_; }
    void commit(char* end) {
        used_ = static_cast<std::size_t>(end - buffer_.get());
        if (used_ >= kBlockSize)
            flush();
    }

    // Writes everything gathered. After a failed write the rest is dropped,
    // and every later flush fails too.
    bool flush();
    // The errno of the first failed write, or 0.
    int error() const { return error_; }

private:
    void appendLong(std::string_view text);
    void writeOut(const char* data, std::size_t size);

    int fd_;
    int error_ = 0;
    std::unique_ptr<char[]> buffer_;
    std::size_t used_ = 0; // below kBlockSize between calls
};

} // namespace lookup
