// The text that follows a code in its answer, "\t41.138069\n", once per
// distinct answer and by a 16-bit id. NuGetLat's table holds some 42,000
// distinct latitudes: each shortest decimal is worked out once, however
// many codes share it, and the texts of all of them fit in some 670 KB.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "ShortestDecimal.h"
#include "SixByteReal.h"

namespace lookup {

class AnswerTexts {
public:
    using Id = std::uint16_t;
    static constexpr Id kNone = 0; // no id: unknown yet, or no room for more
    static constexpr Id kNotListed = 1;
    static constexpr Id kWithoutPosition = 2;
    // The longest text.
    static constexpr std::size_t kCapacity = kShortestDecimalCapacity + 2;

    AnswerTexts();

    // The id of the text of latitude r, made on first sight; kNone once
    // 65,535 texts are known (see write(r)).
    Id latitude(const SixByteReal& r);

    // Writes the text at out, which has room for kCapacity characters;
    // returns its length.
    std::size_t write(Id id, char* out) const {
        const Text& text = texts_[id];
        if (text.length != kElsewhere) {
            std::memcpy(out, text.chars, sizeof text.chars); // whole, then cut
            return text.length;
        }
        return writeLong(text, out);
    }
    // The same for a latitude without an id.
    static std::size_t write(const SixByteReal& r, char* out);
    // Where write(id) reads, for a prefetch.
    const void* where(Id id) const { return texts_.data() + id; }

private:
    // In the entry itself when it fits: one load per answer.
    static constexpr unsigned char kElsewhere = 0xFF; // in longTexts_
    struct Text {
        unsigned char length;
        char chars[15]; // or, for kElsewhere, offset and length in longTexts_
    };
    static_assert(sizeof(Text) == 16);

    Id add(const char* chars, std::size_t length);
    std::size_t writeLong(const Text& text, char* out) const;
    std::size_t slotOf(const SixByteReal& r) const;
    void grow();

    std::vector<Text> texts_; // by id; texts_[kNone] is empty
    std::string longTexts_;
    // Latitude to id: open addressing with linear probing, used only on a
    // code's first sight.
    struct Slot {
        unsigned char key[6]; // the six bytes; exponent byte 0: a free slot
        Id id;
    };
    std::vector<Slot> slots_; // a power of two, at most three quarters full
    int shift_;               // 64 - log2(slots_.size())
};

} // namespace lookup
