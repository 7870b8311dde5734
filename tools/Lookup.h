// The answers of codes through NuGetLat. NuGetLat's answer depends on the
// first five characters of a code and on nothing else, so a code is asked
// once: the answer of every code that starts with five digits is kept by
// its number, and what was said of recent other texts by their first five
// characters.
#pragma once

#include <array>
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "AnswerTexts.h"
#include "Outputs.h"
#include "RecentTexts.h"
#include "SixByteReal.h"
#include "Zonmere.h"

namespace lookup {

namespace detail {

// One counted text reused for every code, marked constant (count -1) so
// that NuGetLat neither counts nor frees it: no code costs an allocation.
class ReusedText {
public:
    // What NuGetLat takes for text; valid until the next call.
    const char* set(std::string_view text);

private:
    std::vector<char> storage_; // aligned as operator new aligns, enough for the header
};

} // namespace detail

class Lookup {
public:
    Lookup(zonmere::NuGetLatFunction nuGetLat, Outputs& outputs);

    static constexpr std::size_t kBatch = 32;
    // Bytes that may be read from the start of a code, whatever its length.
    static constexpr std::size_t kReadable = 16;

    // Takes one code, whose characters (and kReadable bytes from its start)
    // must stay as they are until the next answerPending(); a full batch is
    // answered at once.
    void add(std::string_view code);
    // Answers every code taken, in their order, on stdout, or reports it
    // on stderr.
    void answerPending();

    // Whether some code was refused by NuGetLat.
    bool refusedAny() const { return refusedAny_; }

private:
    // Taking a code starts loading its entry in byNumber_; a batch is then
    // gone through twice, first to read each entry and start loading its
    // text, then to write. The loads of a batch overlap instead of each
    // waiting for the one before.
    struct Pending {
        std::string_view code;
        int number; // of a code that starts with five digits, or -1
        AnswerTexts::Id id;
    };

    void answer(std::string_view code);
    // What NuGetLat said of a code: refused (message_ holds why), or the id
    // of its answer's text; a latitude without an id is in latitude.
    struct Outcome {
        bool refused;
        AnswerTexts::Id id;
        SixByteReal latitude;
    };
    Outcome ask(std::string_view code);
    void write(std::string_view code, AnswerTexts::Id id);
    void write(std::string_view code, const Outcome& outcome);
    void refuse(std::string_view code, std::string_view message);

    zonmere::NuGetLatFunction nuGetLat_;
    Outputs& outputs_;
    std::array<Pending, kBatch> pending_;
    std::size_t count_ = 0;
    detail::ReusedText text_;
    AnswerTexts texts_;
    // The answers of codes that start with five digits, by their number:
    // 200 KB, which with the texts fit in a core's own cache.
    std::vector<AnswerTexts::Id> byNumber_;
    RecentTexts recent_; // what was said of other texts
    std::string message_;
    bool refusedAny_ = false;
};

} // namespace lookup
