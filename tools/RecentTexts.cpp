/*
 * Remembers, in a fixed table of 1024 entries, what NuGetLat said for the first five characters of
 * a code; each key maps to one entry by its hash, and remembering overwrites what that entry held.
 */
#include "RecentTexts.h"

#include <cstdint>
#include <cstring>

namespace lookup {

namespace {

std::string_view keyOf(std::string_view code) {
    // A shorter code is its own key: "N/A" gives a key of length 3.
    return code.substr(0, 5);
}

} // namespace

RecentTexts::RecentTexts() : entries_(kEntries) {}

const RecentTexts::Entry& RecentTexts::entryOf(std::string_view key) const {
    std::uint32_t hash = 2166136261u; // FNV-1a
    for (const char c : key)
        hash = (hash ^ static_cast<unsigned char>(c)) * 16777619u;
    hash ^= static_cast<std::uint32_t>(key.size());
    // Multiplying spreads the hash into its top bits, and the top 10 give an index from 0 to 1023.
    return entries_[(hash * 2654435769u) >> 22]; // the top 10 bits: kEntries
}

RecentTexts::Entry& RecentTexts::entryOf(std::string_view key) {
    return const_cast<Entry&>(static_cast<const RecentTexts*>(this)->entryOf(key));
}

bool RecentTexts::find(std::string_view code, Outcome& outcome) const {
    const std::string_view key = keyOf(code);
    const Entry& e = entryOf(key);
    // kFree is above any key length of at most five, so a free entry never matches.
    if (e.keyLength != key.size() || std::memcmp(e.key, key.data(), key.size()) != 0)
        return false;
    outcome = {e.refused, e.id, std::string_view(e.message, e.messageLength)};
    return true;
}

void RecentTexts::rememberAnswer(std::string_view code, AnswerTexts::Id id) {
    const std::string_view key = keyOf(code);
    Entry& e = entryOf(key);
    e.keyLength = static_cast<unsigned char>(key.size());
    std::memcpy(e.key, key.data(), key.size());
    e.refused = false;
    e.id = id;
}

void RecentTexts::rememberRefusal(std::string_view code, std::string_view message) {
    const std::string_view key = keyOf(code);
    Entry& e = entryOf(key);
    // A message over 54 characters is not stored; an entry holding this key is freed instead.
    if (message.size() > sizeof e.message) {
        if (e.keyLength == key.size() && std::memcmp(e.key, key.data(), key.size()) == 0)
            e.keyLength = kFree;
        return;
    }
    e.keyLength = static_cast<unsigned char>(key.size());
    std::memcpy(e.key, key.data(), key.size());
    e.refused = true;
    e.messageLength = static_cast<unsigned char>(message.size());
    std::memcpy(e.message, message.data(), message.size());
}

} // namespace lookup
