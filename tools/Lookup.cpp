/*
 * Answers codes in batches: add() gathers codes and starts loading their byNumber_ entries,
 * answerPending() writes known ids at once and passes the rest to answer(), which looks in
 * byNumber_ or recent_ and only on a miss calls ask(). ask() hands NuGetLat the code as a
 * ReusedText and turns the latitude into an answer id. Answers go to outputs_'s answers, refusals
 * to its reports.
 */
#include "Lookup.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <exception>
#include <limits>

#include "SixByteReal.h"

namespace lookup {

namespace detail {

const char* ReusedText::set(std::string_view text) {
    if (text.empty())
        return nullptr;
    // NuGetLat reads five characters at most; a longer text is cut where a
    // counted text has to end.
    const std::size_t length =
        std::min<std::size_t>(text.size(), std::numeric_limits<std::int32_t>::max());
    const zonmere::CountedTextHeader header{-1, static_cast<std::int32_t>(length)};
    // The storage only grows, so once the longest text so far fits, later codes reuse it without
    // allocating.
    if (storage_.size() < sizeof header + length + 1)
        storage_.resize(sizeof header + length + 1);
    char* chars = storage_.data() + sizeof header;
    std::memcpy(storage_.data(), &header, sizeof header);
    std::memcpy(chars, text.data(), length);
    chars[length] = '\0';
    return chars;
}

} // namespace detail

namespace {

// Starts loading what p points at, for a load that follows soon. Inlined
// by force: GCC takes a call of it for one without effects, and drops it.
#if defined(__GNUC__)
[[gnu::always_inline]] inline void prefetch(const void* p) {
    __builtin_prefetch(p);
}
#else
inline void prefetch(const void*) {}
#endif

// The number of a code that starts with five digits, or -1.
int fiveDigitNumber(std::string_view code) {
    if (code.size() < 5)
        return -1;
    int number = 0;
    for (int i = 0; i < 5; ++i) {
        // The subtraction is unsigned, so a character below '0' wraps to a value far above 9 and
        // fails the same test as one above '9'.
        const unsigned digit = static_cast<unsigned char>(code[i]) - unsigned{'0'};
        if (digit > 9)
            return -1;
        // For "12345-X" this gives 12345; five digits stay within 0 to 99999, the size of
        // byNumber_.
        number = number * 10 + static_cast<int>(digit);
    }
    return number;
}

} // namespace

// A short code's answer is built in one room(): kReadable bytes copied from the code, then the
// answer text.
static_assert(BlockOutput::kRoom >= Lookup::kReadable + AnswerTexts::kCapacity);

Lookup::Lookup(zonmere::NuGetLatFunction nuGetLat, Outputs& outputs)
    : nuGetLat_(nuGetLat), outputs_(outputs), byNumber_(100000, AnswerTexts::kNone) {}

void Lookup::add(std::string_view code) {
    Pending& p = pending_[count_];
    p.code = code;
    p.number = fiveDigitNumber(code);
    if (p.number >= 0)
        prefetch(byNumber_.data() + p.number);
    if (++count_ == kBatch)
        answerPending();
}

void Lookup::answerPending() {
    for (std::size_t i = 0; i < count_; ++i) {
        Pending& p = pending_[i];
        // Entries are read only here, so a number first asked for earlier in this batch still
        // reads kNone and is then found by answer().
        p.id = p.number >= 0 ? byNumber_[static_cast<std::size_t>(p.number)] : AnswerTexts::kNone;
        if (p.id != AnswerTexts::kNone)
            prefetch(texts_.where(p.id));
    }
    for (std::size_t i = 0; i < count_; ++i) {
        const Pending& p = pending_[i];
        if (p.id != AnswerTexts::kNone)
            write(p.code, p.id);
        else
            answer(p.code); // asks NuGetLat, or the text is not of five digits
    }
    count_ = 0;
}

void Lookup::answer(std::string_view code) {
    if (const int number = fiveDigitNumber(code); number >= 0) {
        // A reference, so that storing the id below fills byNumber_.
        AnswerTexts::Id& known = byNumber_[static_cast<std::size_t>(number)];
        if (known != AnswerTexts::kNone) { // asked before, in this batch
            write(code, known);
            return;
        }
        // Five digits always convert; were one refused, nothing is kept.
        const Outcome outcome = ask(code);
        if (outcome.refused) {
            refuse(code, message_);
            return;
        }
        // When texts_ gave no id, kNone is stored and the number is asked again next time.
        known = outcome.id;
        write(code, outcome);
        return;
    }
    RecentTexts::Outcome recent;
    if (recent_.find(code, recent)) {
        if (recent.refused)
            refuse(code, recent.message);
        else
            write(code, {false, recent.id, {}});
        return;
    }
    const Outcome outcome = ask(code);
    if (outcome.refused) {
        recent_.rememberRefusal(code, message_);
        refuse(code, message_);
        return;
    }
    // A latitude without an id is not remembered and is asked again.
    if (outcome.id != AnswerTexts::kNone)
        recent_.rememberAnswer(code, outcome.id);
    write(code, outcome);
}

Lookup::Outcome Lookup::ask(std::string_view code) {
    Outcome outcome{false, AnswerTexts::kNone, {}};
    long double latitude;
    try {
        latitude = nuGetLat_(text_.set(code));
    } catch (const std::exception& e) {
        message_ = e.what();
        outcome.refused = true;
        return outcome;
    }
    // Exact comparisons: two special values map to fixed ids, any other is narrowed to six bytes.
    if (latitude == -1.0L) {
        outcome.id = AnswerTexts::kNotListed;
    } else if (latitude == 0.0L) {
        outcome.id = AnswerTexts::kWithoutPosition;
    } else {
        ExtendedToSixByte(latitude, outcome.latitude);
        outcome.id = texts_.latitude(outcome.latitude);
    }
    return outcome;
}

void Lookup::write(std::string_view code, AnswerTexts::Id id) {
    BlockOutput& out = outputs_.answers();
    char* end;
    // Copies kReadable bytes whatever the code's length, as add()'s caller allows; a 7-character
    // code copies 16 bytes and moves end by 7, and the answer text overwrites the rest.
    if (code.size() <= kReadable) {
        end = out.room();
        std::memcpy(end, code.data(), kReadable); // whole, then cut
        end += code.size();
    } else {
        out.append(code);
        end = out.room();
    }
    // texts_.write returns how many characters it put at end; commit flushes once a block is full.
    out.commit(end + texts_.write(id, end));
}

void Lookup::write(std::string_view code, const Outcome& outcome) {
    if (outcome.id != AnswerTexts::kNone) {
        write(code, outcome.id);
        return;
    }
    BlockOutput& out = outputs_.answers();
    out.append(code);
    char* end = out.room();
    out.commit(end + AnswerTexts::write(outcome.latitude, end));
}

void Lookup::refuse(std::string_view code, std::string_view message) {
    outputs_.report(code, message);
    refusedAny_ = true;
}

} // namespace lookup
