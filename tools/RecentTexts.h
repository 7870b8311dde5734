// What NuGetLat said of recent codes that do not start with five digits,
// by their first five characters (all that NuGetLat reads). Junk such as
// "N/A" comes back again and again, and each refusal is an exception whose
// throw costs some hundred lookups. Direct-mapped and small: a text takes
// the place of an older one with the same hash, so that typos, which
// mostly do not come back, cost little.
#pragma once

#include <cstddef>
#include <string_view>
#include <vector>

#include "AnswerTexts.h"

namespace lookup {

class RecentTexts {
public:
    struct Outcome {
        bool refused;
        AnswerTexts::Id id;       // of the answer, when not refused
        std::string_view message; // why, when refused
    };

    RecentTexts();

    // What was said of a text with the same first five characters, if that
    // is still remembered.
    bool find(std::string_view code, Outcome& outcome) const;
    void rememberAnswer(std::string_view code, AnswerTexts::Id id);
    // Nothing is remembered of a message too long for an entry.
    void rememberRefusal(std::string_view code, std::string_view message);

private:
    static constexpr std::size_t kEntries = 1024;
    static constexpr unsigned char kFree = 0xFF;
    struct Entry {
        unsigned char keyLength = kFree;
        char key[5];
        bool refused;
        unsigned char messageLength;
        AnswerTexts::Id id;
        char message[54];
    };
    static_assert(sizeof(Entry) == 64);

    Entry& entryOf(std::string_view key);
    const Entry& entryOf(std::string_view key) const;

    std::vector<Entry> entries_;
};

} // namespace lookup
