// libFuzzer target: NuGetLat on exact-size counted texts, so that AddressSanitizer
// catches any read past the NUL. Checks what every call must keep: one of the
// three outcomes or the conversion error, and the caller's count unchanged.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <string_view>

#include "SixByteReal.h"
#include "Zonmere.h"

namespace {

void require(bool ok) {
    if (!ok)
        __builtin_trap();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size > 64)
        return -1;
    // The size picks the kind of text: owned, shared or constant.
    const std::int32_t count = size % 3 == 0 ? -1 : static_cast<std::int32_t>(size % 3);
    auto* block =
        static_cast<unsigned char*>(std::malloc(sizeof(zonmere::CountedTextHeader) + size + 1));
    require(block != nullptr);
    const zonmere::CountedTextHeader header{count, static_cast<std::int32_t>(size)};
    std::memcpy(block, &header, sizeof header);
    char* text = reinterpret_cast<char*>(block + sizeof header);
    if (size)
        std::memcpy(text, data, size);
    text[size] = '\0';

    try {
        const long double x = NuGetLat(size ? text : nullptr);
        SixByteReal r;
        ExtendedToSixByte(x, r);
        require(SixByteToExtended(r) == x);
        require(x == -1.0L || x == 0.0L || (x >= 17.0L && x <= 72.0L));
        require(size >= 3); // no suffix piece, no answer
    } catch (const std::exception& e) {
        // "'<piece>' is not a valid integer value", the piece at most three
        // characters of the text.
        const std::string_view message = e.what();
        constexpr std::string_view tail = "' is not a valid integer value";
        require(message.size() >= 1 + tail.size() && message.size() <= 4 + tail.size());
        require(message.front() == '\'' && message.substr(message.size() - tail.size()) == tail);
        const std::string_view piece = message.substr(1, message.size() - 1 - tail.size());
        require(std::string_view(text, size).find(piece) != std::string_view::npos);
    }
    zonmere::CountedTextHeader after;
    std::memcpy(&after, block, sizeof after);
    require(after.refCount == count && after.length == header.length);
    std::free(block);
    return 0;
}
