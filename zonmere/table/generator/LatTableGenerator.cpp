#include "LatTableGenerator.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <iomanip>
#include <set>
#include <sstream>
#include <string_view>
#include <unordered_map>

#include "LatTable.h"

namespace zonmere::tablegen {

namespace {

using detail::kBlockCount;
using detail::kSuffixCount;

// In millionths of a degree, the unit of the data's six decimals.
constexpr std::int64_t kSouthmost = 17'000'000;
constexpr std::int64_t kNorthmost = 72'000'000;

// Military mail and the Pacific territories: listed, but with no position.
const std::set<std::string, std::less<>> kStatesWithoutPosition = {"AA", "AE", "AP", "GU", "AS",
                                                                   "MP", "PW", "FM", "MH"};

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

std::string codeText(int code) {
    char buf[12]; // any int, although codes have five digits
    std::snprintf(buf, sizeof buf, "%05d", code);
    return buf;
}

std::vector<std::string> splitFields(const std::string& line) {
    std::vector<std::string> fields;
    std::size_t start = 0;
    for (;;) {
        const std::size_t tab = line.find('\t', start);
        fields.push_back(line.substr(start, tab - start));
        if (tab == std::string::npos)
            return fields;
        start = tab + 1;
    }
}

// Calls `row` with the fields and origin of every data line.
template <typename Row> void forEachDataLine(std::istream& in, const std::string& file, Row row) {
    std::string line;
    for (int number = 1; std::getline(in, line); ++number) {
        if (line.empty() || line[0] == '#')
            continue;
        row(splitFields(line), Origin{file, number});
    }
}

void expectFieldCount(const std::vector<std::string>& fields, std::size_t count, const Origin& at) {
    if (fields.size() != count)
        throw EDataError(at.file, at.line,
                         "malformed line: " + std::to_string(fields.size()) + " fields, expected " +
                             std::to_string(count));
}

int parseCode(const std::string& text, const Origin& at) {
    if (text.size() != 5 || !std::all_of(text.begin(), text.end(), isDigit))
        throw EDataError(at.file, at.line, "malformed code '" + text + "'");
    return std::stoi(text);
}

template <typename Value>
void insertOnce(std::map<int, Value>& into, int code, Value value, const Origin& at) {
    if (!into.emplace(code, std::move(value)).second)
        throw EDataError(at.file, at.line, "duplicate code " + codeText(code));
}

// The six-byte real nearest to millionths / 10^6 (positive), from the exact
// quotient: its first 41 significant bits and whether any bit after them is
// set. Only the 41st decides the rounding, so those bits, scaled, are a value
// that every long double holds exactly and that narrows as the quotient
// would. The sticky bits only tell a tie, which the caller refuses.
struct Quotient {
    long double leadingBits;
    bool halfway;
};

// millionths below 10^18, so the whole part is below 2^40 and fits the 41.
Quotient divideByMillion(std::uint64_t millionths) {
    constexpr std::uint64_t kMillion = 1'000'000;
    std::uint64_t bits = millionths / kMillion;
    std::uint64_t rest = millionths % kMillion;
    auto count = static_cast<int>(std::bit_width(bits)); // significant bits taken
    int scale = 0;                                       // the last bit taken stands for 2^scale
    // Binary places of the fraction, one at a time: rest < 10^6, so doubling
    // it never overflows.
    while (count < 41) {
        rest *= 2;
        const bool bit = rest >= kMillion;
        rest -= bit ? kMillion : 0;
        bits = bits << 1 | (bit ? 1 : 0);
        count += bits != 0 ? 1 : 0;
        --scale;
    }
    return {std::ldexp(static_cast<long double>(bits), scale), (bits & 1) != 0 && rest == 0};
}

} // namespace

Latitude parseLatitude(const std::string& text, const Origin& origin) {
    const auto fail = [&](const std::string& reason) -> EDataError {
        return EDataError(origin.file, origin.line, reason);
    };
    const bool negative = !text.empty() && text[0] == '-';
    const std::string_view digits = std::string_view(text).substr(negative ? 1 : 0);
    const std::size_t point = digits.find('.');
    std::string_view whole = digits.substr(0, point);
    const std::string_view fraction =
        point == std::string_view::npos ? std::string_view() : digits.substr(point + 1);
    const auto allDigits = [](std::string_view s) {
        return !s.empty() && std::all_of(s.begin(), s.end(), isDigit);
    };
    if (!allDigits(whole) || (point != std::string_view::npos && !allDigits(fraction)))
        throw fail("malformed latitude '" + text + "'");
    if (fraction.size() > 6)
        throw fail("more than six decimals in latitude '" + text + "'");
    whole.remove_prefix(std::min(whole.find_first_not_of('0'), whole.size() - 1));
    if (whole.size() > 12) // far beyond any latitude; keeps the millionths in 64 bits
        throw fail("latitude '" + text + "' out of range");

    // The decimal exactly, in millionths: read as an integer, never through a
    // floating type, whose width differs between machines.
    std::uint64_t millionths = 0;
    for (char c : whole)
        millionths = millionths * 10 + static_cast<std::uint64_t>(c - '0');
    for (std::size_t place = 0; place < 6; ++place)
        millionths =
            millionths * 10 +
            (place < fraction.size() ? static_cast<std::uint64_t>(fraction[place] - '0') : 0);

    Latitude result;
    result.text = text;
    result.origin = origin;
    result.millionths =
        negative ? -static_cast<std::int64_t>(millionths) : static_cast<std::int64_t>(millionths);
    if (millionths == 0)
        return result; // zero of either sign: six zero bytes
    const Quotient q = divideByMillion(millionths);
    if (q.halfway)
        throw fail("latitude '" + text + "' lies halfway between two six-byte values");
    ExtendedToSixByte(negative ? -q.leadingBits : q.leadingBits, result.bytes);
    return result;
}

std::map<int, ZipcodesRow> readZipcodes(std::istream& in, const std::string& file) {
    std::map<int, ZipcodesRow> rows;
    forEachDataLine(in, file, [&](const std::vector<std::string>& fields, const Origin& at) {
        expectFieldCount(fields, 3, at);
        const int code = parseCode(fields[0], at);
        const std::string& state = fields[1];
        if (state.size() != 2 ||
            !std::all_of(state.begin(), state.end(), [](char c) { return c >= 'A' && c <= 'Z'; }))
            throw EDataError(at.file, at.line, "malformed state '" + state + "'");
        ZipcodesRow row{state, std::nullopt};
        if (!fields[2].empty())
            row.latitude = parseLatitude(fields[2], at);
        insertOnce(rows, code, std::move(row), at);
    });
    return rows;
}

std::map<int, Latitude> readUsZips(std::istream& in, const std::string& file) {
    std::map<int, Latitude> rows;
    forEachDataLine(in, file, [&](const std::vector<std::string>& fields, const Origin& at) {
        expectFieldCount(fields, 2, at);
        const int code = parseCode(fields[0], at);
        insertOnce(rows, code, parseLatitude(fields[1], at), at);
    });
    return rows;
}

std::map<int, Override> readOverrides(std::istream& in, const std::string& file) {
    std::map<int, Override> rows;
    forEachDataLine(in, file, [&](const std::vector<std::string>& fields, const Origin& at) {
        expectFieldCount(fields, 2, at);
        const std::string& codes = fields[0];
        const std::size_t dash = codes.find('-');
        const int first = parseCode(codes.substr(0, dash), at);
        const int last = dash == std::string::npos ? first : parseCode(codes.substr(dash + 1), at);
        if (last < first)
            throw EDataError(at.file, at.line, "malformed code range '" + codes + "'");
        Override value;
        if (fields[1] == "no-position") {
            value.kind = OverrideKind::NoPosition;
        } else if (fields[1] == "not-listed") {
            value.kind = OverrideKind::NotListed;
        } else {
            value.kind = OverrideKind::Latitude;
            value.latitude = parseLatitude(fields[1], at);
        }
        for (int code = first; code <= last; ++code)
            insertOnce(rows, code, value, at);
    });
    return rows;
}

std::vector<Cell> merge(const std::map<int, ZipcodesRow>& zipcodes,
                        const std::map<int, Latitude>& usZips,
                        const std::map<int, Override>& overrides, const std::string& inputNames) {
    std::vector<Cell> cells(kCodeCount);
    std::vector<const Latitude*> sources(kCodeCount, nullptr);
    const auto place = [&](int code, const Latitude* latitude) {
        cells[code] = latitude ? Cell{Cell::Position, latitude->bytes} : Cell{Cell::NoPosition, {}};
        sources[code] = latitude;
    };

    for (const auto& [code, row] : zipcodes) {
        const bool withoutPosition = kStatesWithoutPosition.count(row.state) != 0;
        const auto point = usZips.find(code);
        if (withoutPosition)
            place(code, nullptr);
        else if (point != usZips.end())
            place(code, &point->second);
        else
            place(code, row.latitude ? &*row.latitude : nullptr);
    }
    for (const auto& [code, latitude] : usZips) {
        if (!zipcodes.count(code))
            place(code, &latitude);
    }
    for (const auto& [code, value] : overrides) {
        switch (value.kind) {
        case OverrideKind::Latitude:
            place(code, &*value.latitude);
            break;
        case OverrideKind::NoPosition:
            place(code, nullptr);
            break;
        case OverrideKind::NotListed:
            cells[code] = Cell{};
            sources[code] = nullptr;
            break;
        }
    }

    for (int code = 0; code < kCodeCount; ++code) {
        const Latitude* latitude = sources[code];
        if (latitude && (latitude->millionths < kSouthmost || latitude->millionths > kNorthmost))
            throw EDataError(latitude->origin.file, latitude->origin.line,
                             "latitude '" + latitude->text + "' of " + codeText(code) +
                                 " out of range (17 to 72 degrees north)");
    }
    for (int block = 0; block < kBlockCount; ++block) {
        const auto begin = cells.begin() + block * kSuffixCount;
        if (std::none_of(begin, begin + kSuffixCount,
                         [](const Cell& c) { return c.kind != Cell::NotListed; })) {
            char name[4];
            std::snprintf(name, sizeof name, "%02d", block);
            throw EDataError(inputNames + ": empty block " + name + ": no code " + name +
                             "000 to " + name + "999 is listed");
        }
    }
    return cells;
}

namespace {

std::uint64_t key(const SixByteReal& r) {
    std::uint64_t k = 0;
    std::memcpy(&k, r.bytes, sizeof r.bytes);
    return k;
}

} // namespace

Table buildTable(const std::vector<Cell>& cells) {
    Table table;
    table.values = {detail::LatNotListed, detail::LatNoPosition};
    std::unordered_map<std::uint64_t, std::uint16_t> indexOf;
    for (int code = 0; code < kCodeCount; ++code) {
        const Cell& cell = cells[code];
        std::uint16_t index = 0;
        if (cell.kind == Cell::NoPosition) {
            index = 1;
        } else if (cell.kind == Cell::Position) {
            const auto [it, added] =
                indexOf.emplace(key(cell.bytes), static_cast<std::uint16_t>(table.values.size()));
            if (added) {
                if (table.values.size() > 0xFFFF)
                    throw EDataError("more than 65,536 distinct latitudes: the 16-bit index is "
                                     "too small");
                table.values.push_back(cell.bytes);
            }
            index = it->second;
        }
        table.slots[code / kSuffixCount][code % kSuffixCount] = index;
    }
    return table;
}

namespace {

// The same value and sign; comparing bytes would compare padding, or too
// few bytes of a wider format.
bool sameValue(long double a, long double b) {
    return a == b && std::signbit(a) == std::signbit(b);
}

std::string hexBytes(const SixByteReal& r) {
    char buf[24];
    std::snprintf(buf, sizeof buf, "%02X %02X %02X %02X %02X %02X", r.bytes[0], r.bytes[1],
                  r.bytes[2], r.bytes[3], r.bytes[4], r.bytes[5]);
    return buf;
}

} // namespace

double storedDouble(const SixByteReal& value) {
    const long double widened = SixByteToExtended(value);
    SixByteReal narrowed;
    ExtendedToSixByte(widened, narrowed);
    const long double answer = SixByteToExtended(narrowed);
    const auto stored = static_cast<double>(widened);
    SixByteReal fromStored;
    ExtendedToSixByte(stored, fromStored);
    if (narrowed != value || !sameValue(answer, widened) ||
        !sameValue(static_cast<long double>(stored), answer) || fromStored != value)
        throw EDataError("stored value " + hexBytes(value) +
                         " does not come back unchanged from the six-byte conversions");
    return stored;
}

std::string summary(const std::vector<Cell>& cells, const Table& table) {
    int listed = 0, positions = 0, lowest = -1, highest = -1;
    int byExponent[256] = {};
    int perBlock[kBlockCount] = {}, withoutPosition[kBlockCount] = {};
    std::unordered_map<std::uint64_t, int> uses;
    long double south = 1000, north = -1000;
    int southCode = -1, northCode = -1;
    for (int code = 0; code < kCodeCount; ++code) {
        const Cell& c = cells[code];
        if (c.kind == Cell::NotListed)
            continue;
        ++listed;
        ++perBlock[code / kSuffixCount];
        if (lowest < 0)
            lowest = code;
        highest = code;
        if (c.kind == Cell::NoPosition) {
            ++withoutPosition[code / kSuffixCount];
            continue;
        }
        ++positions;
        ++byExponent[c.bytes.bytes[0]];
        ++uses[key(c.bytes)];
        const long double v = SixByteToExtended(c.bytes);
        if (v < south)
            south = v, southCode = code;
        if (v > north)
            north = v, northCode = code;
    }
    int shared = 0, sharingCodes = 0;
    for (const auto& [k, n] : uses) {
        if (n > 1)
            ++shared, sharingCodes += n;
    }
    std::ostringstream out;
    out << "listed " << listed << " of " << kCodeCount << ": " << positions << " with a latitude, "
        << listed - positions << " without a position\n"
        << "lowest listed " << codeText(lowest) << ", highest " << codeText(highest) << "\n"
        << "stored values " << table.values.size() << " (" << uses.size() << " distinct latitudes, "
        << shared << " of them shared by " << sharingCodes << " codes)\n"
        << "southmost " << codeText(southCode) << " " << static_cast<double>(south)
        << ", northmost " << codeText(northCode) << " " << static_cast<double>(north) << "\n"
        << "exponent byte 85/86/87: " << byExponent[0x85] << "/" << byExponent[0x86] << "/"
        << byExponent[0x87] << "\n"
        << "listed per block (without a position):\n";
    for (int block = 0; block < kBlockCount; ++block) {
        char cell[32];
        std::snprintf(cell, sizeof cell, "%02d:%4d (%3d)%s", block, perBlock[block],
                      withoutPosition[block], block % 5 == 4 ? "\n" : "  ");
        out << cell;
    }
    return out.str();
}

std::string emitSource(const Table& table, const std::string& stamp,
                       const std::string& summaryText) {
    std::ostringstream out;
    out << "// Generated by zonmere_tablegen; do not edit. Change the data files and rebuild.\n";
    std::istringstream lines(stamp + "\n" + summaryText);
    for (std::string line; std::getline(lines, line);)
        out << "//" << (line.empty() ? "" : " ") << line << "\n";
    out << "\n#include \"LatTable.h\"\n\nnamespace zonmere::detail {\n\n";

    out << "const char LatTable::source[] = \"";
    for (char c : stamp) {
        if (c == '"' || c == '\\')
            out << '\\' << c;
        else if (c == '\n')
            out << "\\n";
        else
            out << c;
    }
    out << "\";\n\n";

    out << "const std::uint32_t LatTable::valueCount = " << table.values.size() << ";\n\n";
    // Hexadecimal literals, exact; the six bytes beside each for the reader.
    out << "const double LatTable::values[" << table.values.size() << "] = {\n";
    for (const SixByteReal& v : table.values) {
        char literal[64];
        std::snprintf(literal, sizeof literal, "%a,", storedDouble(v));
        out << std::left << std::setw(24) << literal << "// " << hexBytes(v) << "\n";
    }
    out << "};\n\n";

    out << "const std::uint16_t LatTable::slots[kCodeCount] = {\n";
    for (std::size_t block = 0; block < table.slots.size(); ++block) {
        out << "// block " << std::setfill('0') << std::setw(2) << block << std::setfill(' ');
        for (std::size_t i = 0; i < table.slots[block].size(); ++i)
            out << (i % 25 == 0 ? "\n" : "") << table.slots[block][i] << ",";
        out << "\n";
    }
    out << "};\n\n} // namespace zonmere::detail\n";
    return out.str();
}

} // namespace zonmere::tablegen
