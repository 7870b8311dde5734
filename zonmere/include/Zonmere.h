// libZonmere.so (Zonmere.dll on Windows): the latitude of a five-digit US
// ZIP code.
//
// The library exports one function, NuGetLat. Load it with dlopen() and look
// it up with dlsym(handle, zonmere::kNuGetLatSymbol) (LoadLibraryA() and
// GetProcAddress() on Windows), or link against it.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <new>
#include <stdexcept>
#include <string_view>
#include <utility>

// The library is built with everything hidden but what this marks. A plain
// declaration is enough for callers on either system: the import library's
// stub reaches the DLL's function.
#if defined(_WIN32) && defined(ZONMERE_BUILDING)
#define ZONMERE_EXPORT __declspec(dllexport)
#elif defined(_WIN32)
#define ZONMERE_EXPORT
#else
#define ZONMERE_EXPORT __attribute__((visibility("default")))
#endif

extern "C" {

// Answers the latitude of the ZIP code in degrees north; -1.0 when the code is
// not listed, 0.0 when it is listed without a position. `zip` points at the
// first character of a counted text (see zonmere::CountedText), or is null
// for the empty text. Only the first five characters are read: characters
// 3 to 5 are the suffix, 1 and 2 the prefix digits, converted in that order.
// A piece that is not an integer throws an exception derived from
// std::exception whose what() is "'<piece>' is not a valid integer value".
// Safe to call from several threads at once.
ZONMERE_EXPORT long double NuGetLat(const char* zip);
}

namespace zonmere {

using NuGetLatFunction = long double (*)(const char* zip);
inline constexpr const char* kNuGetLatSymbol = "NuGetLat";

// What sits in the eight bytes before a counted text's first character. The
// characters are followed by a NUL. A count of -1 marks a constant text,
// which nobody counts or frees.
struct CountedTextHeader {
    std::int32_t refCount;
    std::int32_t length;
};

// An owned, reference-counted text. Copies share the characters; the last
// one to go frees them. An empty text is a null pointer.
class CountedText {
public:
    CountedText() = default;
    explicit CountedText(std::string_view text) {
        if (text.empty())
            return;
        if (text.size() > static_cast<std::size_t>(std::numeric_limits<std::int32_t>::max()))
            throw std::length_error("CountedText: text too long");
        void* block = std::malloc(sizeof(CountedTextHeader) + text.size() + 1);
        if (!block)
            throw std::bad_alloc();
        new (block) CountedTextHeader{1, static_cast<std::int32_t>(text.size())};
        chars_ = static_cast<char*>(block) + sizeof(CountedTextHeader);
        std::memcpy(chars_, text.data(), text.size());
        chars_[text.size()] = '\0';
    }
    CountedText(const CountedText& other) noexcept : chars_(other.chars_) {
        if (chars_)
            count().fetch_add(1, std::memory_order_relaxed);
    }
    CountedText(CountedText&& other) noexcept : chars_(std::exchange(other.chars_, nullptr)) {}
    CountedText& operator=(CountedText other) noexcept {
        std::swap(chars_, other.chars_);
        return *this;
    }
    ~CountedText() {
        if (chars_ && count().fetch_sub(1, std::memory_order_acq_rel) == 1)
            std::free(chars_ - sizeof(CountedTextHeader));
    }

    // What NuGetLat takes.
    const char* get() const noexcept { return chars_; }
    std::int32_t refCount() const noexcept { return chars_ ? count().load() : 0; }

private:
    std::atomic_ref<std::int32_t> count() const noexcept {
        auto* header = reinterpret_cast<CountedTextHeader*>(chars_ - sizeof(CountedTextHeader));
        return std::atomic_ref<std::int32_t>(header->refCount);
    }

    char* chars_ = nullptr;
};

// A constant counted text, for static storage:
//   static constexpr zonmere::ConstantText zip("00401");
//   NuGetLat(zip.get());
template <std::size_t N> struct ConstantText {
    alignas(CountedTextHeader) std::int32_t refCount = -1;
    std::int32_t length;
    char chars[N];

    constexpr ConstantText(const char (&text)[N])
        : length(static_cast<std::int32_t>(N - 1)), chars{} {
        for (std::size_t i = 0; i < N; ++i)
            chars[i] = text[i];
    }
    constexpr const char* get() const noexcept { return chars; }
};

} // namespace zonmere
