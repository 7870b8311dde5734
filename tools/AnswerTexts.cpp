/*
 * Gives each distinct latitude text a 16-bit id into texts_. A text of 15 characters or fewer sits
 * inside its 16-byte entry, and a longer one goes to longTexts_. slots_ is an open-addressed table
 * from the six bytes to the id, doubled by grow.
 */
#include "AnswerTexts.h"

#include <limits>
#include <string_view>

namespace lookup {

namespace {

constexpr int kSlotBits = 16; // room for every latitude of the table

} // namespace

// texts_(1) makes the empty kNone entry. The 12-character not-listed text then fits in its entry
// as id 1, while the 27-character without-position text goes to longTexts_ at offset 0 as id 2.
AnswerTexts::AnswerTexts()
    : texts_(1), slots_(std::size_t{1} << kSlotBits), shift_(64 - kSlotBits) {
    // Latitude stops adding at 65,536 entries, so texts_ never reallocates and where() pointers
    // stay valid.
    texts_.reserve(std::size_t{1} << 16);
    const std::string_view notListed = "\tnot listed\n";
    const std::string_view withoutPosition = "\tlisted without a position\n";
    add(notListed.data(), notListed.size());
    add(withoutPosition.data(), withoutPosition.size());
}

std::size_t AnswerTexts::slotOf(const SixByteReal& r) const {
    std::uint64_t key = 0;
    for (int i = 5; i >= 0; --i)
        key = key << 8 | r.bytes[i];
    // Keeping the top bits gives an index below slots_.size(), as shift_ is 64 minus its log2.
    return static_cast<std::size_t>((key * 0x9E3779B97F4A7C15ull) >> shift_); // Fibonacci
}

AnswerTexts::Id AnswerTexts::latitude(const SixByteReal& r) {
    if (r.bytes[0] == 0) // zero, which marks free slots; never a latitude
        return kNone;
    const std::size_t mask = slots_.size() - 1;
    std::size_t i = slotOf(r);
    for (; slots_[i].key[0] != 0; i = (i + 1) & mask) {
        if (std::memcmp(slots_[i].key, r.bytes, 6) == 0)
            return slots_[i].id;
    }
    // When texts_ holds 65,536 entries, every id up to 65,535 is taken and the latitude gets
    // kNone.
    if (texts_.size() > std::numeric_limits<Id>::max())
        return kNone;
    char chars[kCapacity];
    const Id id = add(chars, write(r, chars));
    std::memcpy(slots_[i].key, r.bytes, 6);
    slots_[i].id = id;
    // With 65,536 slots the limit is 49,152 entries, counting the three fixed ones.
    if (texts_.size() > slots_.size() / 4 * 3)
        grow();
    return id;
}

void AnswerTexts::grow() {
    std::vector<Slot> old(slots_.size() * 2);
    old.swap(slots_);
    // One bit more of the hash now addresses the doubled table; ids and texts do not move.
    --shift_;
    const std::size_t mask = slots_.size() - 1;
    for (const Slot& slot : old) {
        if (slot.key[0] == 0)
            continue;
        SixByteReal r;
        std::memcpy(r.bytes, slot.key, 6);
        std::size_t i = slotOf(r);
        while (slots_[i].key[0] != 0)
            i = (i + 1) & mask;
        slots_[i] = slot;
    }
}

std::size_t AnswerTexts::write(const SixByteReal& r, char* out) {
    out[0] = '\t';
    const std::size_t length = formatShortestDecimal(r, out + 1);
    // For "41.138069" the length is 9 and the text "\t41.138069\n" is 11 characters, which fits
    // inline.
    out[length + 1] = '\n';
    return length + 2;
}

AnswerTexts::Id AnswerTexts::add(const char* chars, std::size_t length) {
    Text text{};
    // A long entry keeps its 4-byte offset in chars, with the length in the byte after it, under
    // the 0xFF marker.
    if (length <= sizeof text.chars) {
        text.length = static_cast<unsigned char>(length);
        std::memcpy(text.chars, chars, length);
    } else {
        text.length = kElsewhere;
        const auto offset = static_cast<std::uint32_t>(longTexts_.size());
        std::memcpy(text.chars, &offset, sizeof offset);
        text.chars[sizeof offset] = static_cast<char>(length);
        longTexts_.append(chars, length);
    }
    texts_.push_back(text);
    return static_cast<Id>(texts_.size() - 1);
}

std::size_t AnswerTexts::writeLong(const Text& text, char* out) const {
    std::uint32_t offset;
    std::memcpy(&offset, text.chars, sizeof offset);
    const auto length = static_cast<unsigned char>(text.chars[sizeof offset]);
    std::memcpy(out, longTexts_.data() + offset, length);
    return length;
}

} // namespace lookup
