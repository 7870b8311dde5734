/*
 * Tests CodePage against known byte forms for each supported page. The tests cover encoding,
 * decoding back, one "?" for each character a page lacks, U+FFFD for bytes that begin no
 * character, the holds check, and the exception for a page that has no conversion. Each case table
 * runs in a loop, with the page and text attached to any failure.
 */
#include "platform/CodePage.h"

#include "Exception.h"

#include <gtest/gtest.h>

namespace {

using platform::CodePage;

TEST(CodePage, WritesEachPageAndOneQuestionMarkForACharacterItLacks) {
    const struct {
        int page;
        QString text;
        QByteArray bytes;
    } cases[] = {
        {1252, QStringLiteral("Corvanta® Personal"), "Corvanta\xAE Personal"},
        {1252, QStringLiteral("Müller, Zoë, Ångström"), "M\xFCller, Zo\xEB, \xC5ngstr\xF6m"},
        {1252, QStringLiteral("€ „quoted“ – ‰"), "\x80 \x84quoted\x93 \x96 \x89"},
        {1252, QStringLiteral("e\u0301te\u0301"), "\xE9t\xE9"}, // decomposed accents
        {1252, QStringLiteral("Łódź"), "?\xF3\x64?"},           // \x64: d, which would extend \xF3
        {1252, QStringLiteral("東京 😀!"), "?? ?!"}, // one "?" for a character outside the BMP too
        {1252, QStringLiteral("tab\there\r"), "tab\there\r"},
        {1252, QString(), QByteArray()},
        {1250, QStringLiteral("Łukasz Żółć"), "\xA3ukasz \xAF\xF3\xB3\xE6"},
        {1251, QStringLiteral("Иван Петров"), "\xC8\xE2\xE0\xED \xCF\xE5\xF2\xF0\xEE\xE2"},
        {1251, QStringLiteral("Łukasz"), "?ukasz"},
        {1253, QStringLiteral("Γιώργος"), "\xC3\xE9\xFE\xF1\xE3\xEF\xF2"},
        {1254, QStringLiteral("Şükrü Ağa"), "\xDE\xFCkr\xFC A\xF0\x61"},
        {1255, QStringLiteral("שלום"), "\xF9\xEC\xE5\xED"},
        {1256, QStringLiteral("محمد علي"), "\xE3\xCD\xE3\xCF \xDA\xE1\xED"},
        {1257, QStringLiteral("Jānis Bērziņš"), "J\xE2nis B\xE7rzi\xF2\xF0"},
        // Vietnamese letters the page lacks whole go out as letter and tone mark.
        {1258, QStringLiteral("Nguyễn"), "Nguy\xEA\xDEn"},
        {874, QStringLiteral("สมชาย"), "\xCA\xC1\xAA\xD2\xC2"},
        // Double-byte pages: two bytes a character, ASCII one.
        {932, QStringLiteral("山田太郎 A"), "\x8E\x52\x93\x63\x91\xBE\x98\x59 A"},
        {932, QStringLiteral("山😀"), "\x8E\x52?"},
        {936, QStringLiteral("王小明"), "\xCD\xF5\xD0\xA1\xC3\xF7"},
        {949, QStringLiteral("김민수"), "\xB1\xE8\xB9\xCE\xBC\xF6"},
        {950, QStringLiteral("陳大文"), "\xB3\xAF\xA4\x6A\xA4\xE5"},
        {932, QStringLiteral("Иван"), "\x84\x49\x84\x72\x84\x70\x84\x7E"}, // and Cyrillic
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.page << ": " << c.text.toStdString());
        const CodePage page(c.page);
        EXPECT_EQ(page.encode(c.text), c.bytes);
        // A "?" in the bytes means a character was lost, so the round trip is checked only where
        // none appears. The decoded text is compared with the composed form because encode
        // composes first, as the decomposed-accent row shows.
        if (!c.bytes.contains('?')) {
            EXPECT_EQ(page.decode(c.bytes), c.text.normalized(QString::NormalizationForm_C));
        }
    }
}

TEST(CodePage, ReadsAByteThatBeginsNoCharacterAsTheReplacementCharacter) {
    // 0xAE leads a double-byte character in 936, 949 and 950; a blank
    // cannot follow it.
    for (const int page : {936, 949, 950}) {
        // All three double-byte pages get the same bytes. The blank after the lead byte comes back
        // as itself, which shows that only one byte is replaced before decoding goes on.
        EXPECT_EQ(CodePage(page).decode("a\xAE b"), QStringLiteral("a\uFFFD b")) << page;
    }
    // In 932 this byte needs no trail byte, so it decodes to a character. A lone lead byte at the
    // end of the input takes the EINVAL path and gives U+FFFD.
    EXPECT_EQ(CodePage(932).decode("\xAE"), QStringLiteral("\uFF6E")); // a half-width katakana
    EXPECT_EQ(CodePage(932).decode("\x8E"), QStringLiteral("\uFFFD")); // a lead byte at the end
}

TEST(CodePage, KnowsWhichCharactersItHolds) {
    const struct {
        int page;
        char32_t character;
        bool held;
    } cases[] = {
        {1252, U'\u00A0', true},      {1252, U'\u202F', false}, {1252, U'\u200F', false},
        {1256, U'\u200F', true},      {1256, U'\u066B', false}, {1255, U'\u200E', true},
        {932, U'\u00A0', false},      {932, U'\u3000', true},   {1252, U'?', true},
        {1252, U'\U0001F600', false},
    };
    // holds encodes the single character without "?" for lacking characters, so a character the
    // page lacks gives an empty result and false. "?" itself is held, so a real question mark is
    // not taken for a missing one.
    for (const auto& c : cases) {
        EXPECT_EQ(CodePage(c.page).holds(c.character), c.held)
            << c.page << " U+" << std::hex << static_cast<unsigned>(c.character);
    }
}

TEST(CodePage, APageTheSystemCannotConvertIsAnError) {
    // No conversion named CP1 opens, so the Codec constructor throws when encode first asks for it
    // on this thread.
    EXPECT_THROW(CodePage(1).encode(u"x"), Exception);
}

} // namespace
