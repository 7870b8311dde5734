// NuGetLat as an outside program sees it: the library loaded at run time,
// the export found by name, answers and exceptions crossing the boundary.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <thread>
#include <typeinfo>
#include <vector>

#include "SixByteReal.h"
#include "Zonmere.h"
#include "ZonmereLibrary.h"

namespace {

using namespace std::string_literals;
using zonmere::ConstantText;
using zonmere::CountedText;

// Loads the library once for the whole suite and finds NuGetLat by name. A failed lookup stops the
// suite with the loader's error; the tests then call only through the function pointer.
class NuGetLatAbi : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        loaded = new ZonmereLibrary(ZONMERE_LIBRARY);
        nuGetLat = loaded->nuGetLat();
        ASSERT_NE(nuGetLat, nullptr) << loaded->error();
    }
    static void TearDownTestSuite() { delete loaded; }

    // Wraps the text in a CountedText, so the library gets its length as well as its characters.
    static long double lat(const std::string& zip) { return nuGetLat(CountedText(zip).get()); }

    // The message of the exception that the call raises, or "" if none.
    static std::string failure(const char* zip) {
        try {
            nuGetLat(zip);
        } catch (const std::exception& e) {
            // The exception's dynamic type must survive the boundary, not just its message.
            EXPECT_NE(std::string(typeid(e).name()).find("EConvertError"), std::string::npos)
                << typeid(e).name();
            return e.what();
        }
        return "";
    }
    static std::string failure(const std::string& zip) { return failure(CountedText(zip).get()); }

    static inline ZonmereLibrary* loaded = nullptr;
    static inline zonmere::NuGetLatFunction nuGetLat = nullptr;
};

// Answers are compared as the six bytes they narrow to, in the form the cases below are written
// in.
std::string hex(long double x) {
    SixByteReal r;
    ExtendedToSixByte(x, r);
    char buf[24];
    std::snprintf(buf, sizeof buf, "%02X %02X %02X %02X %02X %02X", r.bytes[0], r.bytes[1],
                  r.bytes[2], r.bytes[3], r.bytes[4], r.bytes[5]);
    return buf;
}

std::string zipText(int code) {
    char buf[8];
    std::snprintf(buf, sizeof buf, "%05d", code);
    return buf;
}

// Codes 00401 and 10572 share a value, and so do 20029 and 20030. 03215, 64654 and 68542 give the
// bytes of 43.95, 39.9 and 40.8 from the generator's narrowing test.
TEST_F(NuGetLatAbi, AnswersTheDocumentedCodes) {
    const std::pair<const char*, const char*> cases[] = {
        {"00401", "86 BE F5 61 8D 24"}, {"10572", "86 BE F5 61 8D 24"},
        {"99950", "86 E1 7E C0 03 60"}, {"33000", "85 D2 DF 4B 81 52"},
        {"76000", "86 28 45 2B C7 02"}, {"00757", "85 FE 99 41 BC 0F"},
        {"99658", "87 48 FE 60 90 0E"}, {"00601", "85 CD 5C E0 52 11"},
        {"96813", "85 9B 8F 6B 83 2A"}, {"99501", "86 15 C8 EC DC 74"},
        {"09138", "86 CF 83 BB D3 2A"}, {"20029", "86 5D 6D C5 9E 1B"},
        {"20030", "86 5D 6D C5 9E 1B"}, {"03215", "86 CD CC CC CC 2F"},
        {"64654", "86 9A 99 99 99 1F"}, {"68542", "86 33 33 33 33 23"},
        {"12045", "86 BB 97 FB E4 29"},
    };
    for (const auto& [zip, bytes] : cases)
        EXPECT_EQ(hex(lat(zip)), bytes) << zip;
    char widened[32];
    // The answer is the exact value of the stored bytes, so it prints 41.138068999978714 and not
    // 41.138069.
    std::snprintf(widened, sizeof widened, "%.17Lg", lat("00401"));
    EXPECT_STREQ(widened, "41.138068999978714");

    for (const char* zip : {"00606", "09007", "96910"}) {
        const long double x = lat(zip);
        EXPECT_EQ(x, 0.0L) << zip;
        EXPECT_FALSE(std::signbit(x)) << zip;
    }
    for (const char* zip : {"00000", "00400", "10000", "99951", "99999"})
        EXPECT_EQ(lat(zip), -1.0L) << zip;
}

// The text is read in three pieces, the first character, the second, and the next three as the
// suffix. For example, "12 45" has the suffix " 45", which is 45, giving 12045. "12$2D" has the
// suffix $2D, which is 45. "12-45" has the suffix -45, so it answers like the unlisted 00000.
// Characters past the fifth are never read.
TEST_F(NuGetLatAbi, TextsThatAnswerLikeOthers) {
    const std::pair<std::string, std::string> same[] = {
        {"12345-6789", "12345"},
        {"12345 ", "12345"},
        {"12345\0abc"s, "12345"},
        {"12 45", "12045"},
        {"12+45", "12045"},
        {"12$2D", "12045"},
        {"12$2d", "12045"},
        {"12 $D", "12013"},
        {"12 +5", "12005"},
        {"12-45", "00000"},
        {"20  1", "20001"},
        {"12004", "12 04"},
        // Short texts: pieces past the end are cut, never read.
        {"2001", "20001"},
        {"200", "20000"},
        {"2000", "20000"},
    };
    for (const auto& [text, like] : same)
        EXPECT_EQ(hex(lat(text)), hex(lat(like))) << text << " vs " << like;
    // Lengths whose bytes are digit characters ('0' is 0x30): the length is
    // told from the characters on either byte order.
    for (std::size_t length : {0x30u, 0x3030u, 0x303030u}) {
        // Five characters are enough: the '9's after "12045" pad the text to the odd length and
        // are never read.
        std::string text(length, '9');
        text.replace(0, 5, "12045");
        EXPECT_EQ(hex(lat(text)), "86 BB 97 FB E4 29") << length;
    }
    EXPECT_EQ(lat("12345"), lat("12345"));
    // "200" reads as 20000, which is not listed.
    EXPECT_EQ(lat("200"), -1.0L);
    EXPECT_EQ(lat("12-45"), -1.0L);
}

// The suffix is converted before the two single digits, so "ABCDE" reports 'CDE'. A NUL inside a
// piece ends it, leaving ''. A text of fewer than three characters leaves an empty suffix.
TEST_F(NuGetLatAbi, FailsWithTheFirstBadPiece) {
    const std::pair<std::string, const char*> cases[] = {
        {"ABCDE", "'CDE' is not a valid integer value"}, // the suffix goes first
        {"A2345", "'A' is not a valid integer value"},
        {"AB345", "'A' is not a valid integer value"}, // then the first digit
        {"1B345", "'B' is not a valid integer value"},
        {" 2345", "' ' is not a valid integer value"},
        {"-1234", "'-' is not a valid integer value"},
        {"$1234", "'$' is not a valid integer value"},
        {"1245 ", "'45 ' is not a valid integer value"},
        {"120x1", "'0x1' is not a valid integer value"},
        {"12   ", "'   ' is not a valid integer value"},
        {"12- 5", "'- 5' is not a valid integer value"},
        {"12$-5", "'$-5' is not a valid integer value"},
        {"12+$5", "'+$5' is not a valid integer value"},
        {"12$G0", "'$G0' is not a valid integer value"},
        {"1\0"
         "345"s,
         "'' is not a valid integer value"},
        {"12\0"
         "45"s,
         "'' is not a valid integer value"},
        // Too short for a suffix piece at all.
        {"20", "'' is not a valid integer value"},
        {"2", "'' is not a valid integer value"},
        {"", "'' is not a valid integer value"},
    };
    for (const auto& [text, message] : cases)
        EXPECT_EQ(failure(text), message) << text;
    // A null text fails like an empty one.
    EXPECT_EQ(failure(nullptr), "'' is not a valid integer value");
}

// A copy raises the count to 2. Whether the call returns or throws, the count must be unchanged
// afterwards, both for a succeeding and a failing text. The call on alone is reached only when the
// first call returns.
TEST_F(NuGetLatAbi, GivesTheReferenceBackOnEveryWayOut) {
    for (const char* zip : {"00401", "ABCDE"}) {
        CountedText owned(zip);
        CountedText shared = owned;
        CountedText alone(zip);
        ASSERT_EQ(owned.refCount(), 2);
        try {
            nuGetLat(owned.get());
            nuGetLat(alone.get());
        } catch (const std::exception&) {
        }
        EXPECT_EQ(shared.refCount(), 2) << zip;
        EXPECT_EQ(alone.refCount(), 1) << zip;
    }
    // Constant texts sit in read-only memory here: one write would crash.
    static constexpr ConstantText good("00401"), bad("ABCDE");
    EXPECT_EQ(hex(nuGetLat(good.get())), "86 BE F5 61 8D 24");
    EXPECT_EQ(failure(bad.get()), "'CDE' is not a valid integer value");
    EXPECT_EQ(good.refCount, -1);
    EXPECT_EQ(bad.refCount, -1);
}

// A listed code answers either +0.0 or a value that narrows and widens back unchanged. Its
// exponent byte is held to 0x85..0x87 with the sign bit clear, which keeps it between 16 and 128
// degrees north.
TEST_F(NuGetLatAbi, EveryCodeAnswersOneOfTheThreeOutcomes) {
    int listed = 0, lowest = -1, highest = -1;
    for (int code = 0; code < 100000; ++code) {
        const long double x = lat(zipText(code));
        if (x == -1.0L)
            continue;
        ++listed;
        if (lowest < 0)
            lowest = code;
        highest = code;
        if (x == 0.0L) {
            ASSERT_FALSE(std::signbit(x)) << code;
            continue;
        }
        SixByteReal r;
        ExtendedToSixByte(x, r);
        ASSERT_GE(r.bytes[0], 0x85) << code;
        ASSERT_LE(r.bytes[0], 0x87) << code;
        ASSERT_EQ(r.bytes[5] & 0x80, 0) << code;
        ASSERT_EQ(SixByteToExtended(r), x) << code << ": not a six-byte value";
    }
    // 00401 and 99950 are the lowest and highest listed codes in the data.
    EXPECT_EQ(lowest, 401);
    EXPECT_EQ(highest, 99950);
    EXPECT_GT(listed, 40000);
}

// Calls overlap freely: shared texts keep their counts and every thread gets
// the answers of a single one.
TEST_F(NuGetLatAbi, ThreadsGetTheSameAnswers) {
    std::vector<CountedText> texts;
    std::vector<long double> expected;
    // Answers for every seventh code are taken on this thread before any other starts.
    for (int code = 0; code < 100000; code += 7) {
        texts.emplace_back(zipText(code));
        expected.push_back(nuGetLat(texts.back().get()));
    }
    texts.emplace_back("ABCDE");
    constexpr int kThreads = 4;
    std::vector<int> mismatches(kThreads, 0);
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&, t] {
            for (int round = 0; round < 20; ++round) {
                for (std::size_t i = 0; i + 1 < texts.size(); ++i) {
                    // Each thread walks the codes in its own order. For example, thread 1 in round
                    // 0 visits k = 6 at i = 3, so threads reach the same texts at different
                    // moments.
                    const std::size_t k = (i * (t + 1) + round) % (texts.size() - 1);
                    if (nuGetLat(texts[k].get()) != expected[k])
                        ++mismatches[t];
                }
                try {
                    // "ABCDE" must throw every round; reaching the increment counts as a mismatch.
                    nuGetLat(texts.back().get());
                    ++mismatches[t];
                } catch (const std::exception&) {
                }
            }
        });
    }
    for (auto& th : threads)
        th.join();
    for (int t = 0; t < kThreads; ++t)
        EXPECT_EQ(mismatches[t], 0) << "thread " << t;
    // Once all threads are joined, every count is back to 1, so no call kept a reference.
    for (const CountedText& text : texts)
        ASSERT_EQ(text.refCount(), 1);
}

} // namespace
