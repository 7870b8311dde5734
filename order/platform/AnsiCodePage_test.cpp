/*
 * Checks how a locale name maps to a Windows ANSI code page, both for names given directly and for
 * the name the environment supplies. The first test walks a table of names through ansiCodePage:
 * the C and POSIX names, codeset and modifier suffixes, territory and script entries, and
 * languages that fall back to 1252. The second sets LC_ALL, LC_CTYPE and LANG for each case and
 * reads systemAnsiCodePage, which tests the order in which the three settings take precedence.
 */
#include "platform/AnsiCodePage.h"
#include "platform/testing/Environment.h"

#include <QString>

#include <gtest/gtest.h>

namespace {

using platform::ansiCodePage;

TEST(AnsiCodePage, FollowsTheLanguageAndWhereItMattersTheRegionOrScript) {
    const struct {
        const char* locale;
        int page;
    } cases[] = {
        {"", 1252},
        {"C", 1252},
        {"POSIX", 1252},
        {"C.UTF-8", 1252},
        {"en_US.UTF-8", 1252},
        {"de_DE.UTF-8", 1252},
        {"de_DE@euro", 1252},
        {"fr_CA.UTF-8", 1252},
        {"pt_BR.UTF-8", 1252},
        {"pl_PL.UTF-8", 1250},
        {"cs_CZ.ISO-8859-2", 1250},
        {"sr_RS.UTF-8@latin", 1250},
        {"sr_RS.UTF-8", 1251},
        {"ru_RU.UTF-8", 1251},
        {"uk_UA", 1251},
        {"uz_UZ.UTF-8@cyrillic", 1251},
        {"uz_UZ.UTF-8", 1254},
        {"el_GR.UTF-8", 1253},
        {"tr_TR.UTF-8", 1254},
        {"az_AZ.UTF-8", 1254},
        {"az_IR.UTF-8", 1256},
        {"he_IL.UTF-8", 1255},
        {"ar_EG.UTF-8", 1256},
        {"fa_IR.UTF-8", 1256},
        {"ps_AF.UTF-8", 1256},
        {"sd_IN.UTF-8", 1256},
        {"sd_IN.UTF-8@devanagari", 1252},
        {"pa_PK.UTF-8", 1256},
        {"pa_IN.UTF-8", 1252},
        {"lt_LT.UTF-8", 1257},
        {"vi_VN.UTF-8", 1258},
        {"th_TH.UTF-8", 874},
        {"ja_JP.UTF-8", 932},
        {"ja_JP.eucJP", 932},
        {"zh_CN.UTF-8", 936},
        {"zh_SG.UTF-8", 936},
        {"zh_TW.UTF-8", 950},
        {"zh_HK.UTF-8", 950},
        {"ko_KR.UTF-8", 949},
        // No 8-bit code page of their own.
        {"hi_IN.UTF-8", 1252},
        {"mr_IN.UTF-8", 1252},
        {"bn_BD.UTF-8", 1252},
        {"ne_NP.UTF-8", 1252},
        {"my_MM.UTF-8", 1252},
        {"ka_GE.UTF-8", 1252},
        {"hy_AM.UTF-8", 1252},
    };
    for (const auto& c : cases) {
        // fromLatin1 is enough because every name in the table is ASCII, and the locale is
        // streamed on failure so that the failing row is named.
        EXPECT_EQ(ansiCodePage(QString::fromLatin1(c.locale)), c.page) << c.locale;
    }
}

// As the C library chooses the character type: LC_ALL, LC_CTYPE, LANG.
TEST(AnsiCodePage, TheSystemsFollowsTheCharacterTypeSetting) {
    // A null pointer is a variable left unset, which is not the same as an empty one: in the row
    // with "" for LC_ALL and LC_CTYPE, LANG still decides and gives 1250, while LC_ALL=C overrides
    // LANG and gives 1252.
    const struct {
        const char *all, *ctype, *lang;
        int page;
    } cases[] = {
        {nullptr, nullptr, nullptr, 1252},
        {nullptr, nullptr, "ru_RU.UTF-8", 1251},
        {nullptr, "ja_JP.UTF-8", "ru_RU.UTF-8", 932},
        {"el_GR.UTF-8", "ja_JP.UTF-8", "ru_RU.UTF-8", 1253},
        {"", "", "pl_PL.UTF-8", 1250},
        {"C", nullptr, "pl_PL.UTF-8", 1252},
    };
    for (const auto& c : cases) {
        const platform::testing::ScopedEnvironment settings(
            {{"LC_ALL", c.all}, {"LC_CTYPE", c.ctype}, {"LANG", c.lang}});
        EXPECT_EQ(platform::systemAnsiCodePage(), c.page)
            << "LC_ALL=" << (c.all ? c.all : "(unset)")
            << " LC_CTYPE=" << (c.ctype ? c.ctype : "(unset)")
            << " LANG=" << (c.lang ? c.lang : "(unset)");
    }
}

} // namespace
