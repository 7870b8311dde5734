// The one export of libZonmere.so.
#include "Zonmere.h"

#include <atomic>
#include <string_view>

#include "IntegerConversion.h"
#include "LatTable.h"
#include "SixByteReal.h"

namespace zonmere::detail {

namespace {

// One reference to the caller's text for the time of the call, given back on
// every way out. Constant texts (count -1) are only read, never written: they
// may sit in read-only memory.
class TextReference {
public:
    explicit TextReference(const char* zip) noexcept {
        if (!zip)
            return;
        header_ = reinterpret_cast<const CountedTextHeader*>(zip - sizeof(CountedTextHeader));
        // A length below zero is no text we can read; treat it as empty.
        const std::int32_t length = header_->length;
        text_ = std::string_view(zip, length > 0 ? static_cast<std::size_t>(length) : 0);
        counted_ = count().load(std::memory_order_relaxed) != -1;
        if (counted_)
            count().fetch_add(1, std::memory_order_relaxed);
    }
    ~TextReference() {
        if (counted_)
            count().fetch_sub(1, std::memory_order_acq_rel);
    }
    TextReference(const TextReference&) = delete;
    TextReference& operator=(const TextReference&) = delete;

    std::string_view text() const noexcept { return text_; }

private:
    std::atomic_ref<std::int32_t> count() const noexcept {
        return std::atomic_ref<std::int32_t>(const_cast<std::int32_t&>(header_->refCount));
    }

    const CountedTextHeader* header_ = nullptr;
    std::string_view text_;
    bool counted_ = false;
};

// Characters [first, first + count) of the text, cut at its end: a short
// text gives short or empty pieces and nothing past it is read.
std::string_view piece(std::string_view text, std::size_t first, std::size_t count) {
    return first < text.size() ? text.substr(first, count) : std::string_view();
}

// The usual text, five digits, needs none of the conversion's rules and
// gives the same prefix and suffix as converting the pieces would.
bool splitFiveDigits(std::string_view text, int& prefix, std::int32_t& suffix) {
    if (text.size() < 5)
        return false;
    unsigned d[5];
    unsigned bad = 0;
    for (int i = 0; i < 5; ++i) {
        d[i] = static_cast<unsigned char>(text[i]) - unsigned{'0'};
        bad |= d[i] > 9;
    }
    if (bad)
        return false;
    prefix = static_cast<int>(d[0] * 10 + d[1]);
    suffix = static_cast<std::int32_t>(d[2] * 100 + d[3] * 10 + d[4]);
    return true;
}

} // namespace

} // namespace zonmere::detail

extern "C" ZONMERE_EXPORT long double NuGetLat(const char* zip) {
    using namespace zonmere::detail;
    const TextReference reference(zip);
    const std::string_view text = reference.text();
    int prefix;
    std::int32_t suffix;
    if (!splitFiveDigits(text, prefix, suffix)) {
        // Suffix first: when several pieces are bad, its error is the one raised.
        suffix = textToInt(piece(text, 2, 3));
        const std::int32_t firstDigit = textToInt(piece(text, 0, 1));
        const std::int32_t secondDigit = textToInt(piece(text, 1, 1));
        // One-character texts convert only when they are digits, so 0..99.
        prefix = 10 * firstDigit + secondDigit;
    }
    SixByteReal stored;
    ExtendedToSixByte(LookupLat(prefix, suffix), stored);
    return SixByteToExtended(stored);
}
