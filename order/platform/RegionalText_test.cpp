// The total and the date under the regional settings of many regions: in
// dollars, with the digits 0-9, and nothing the order output's code page
// cannot hold.
#include "platform/AnsiCodePage.h"
#include "platform/Currency.h"
#include "platform/ShortDate.h"
#include "platform/testing/Environment.h"

#include <QList>

#include <gtest/gtest.h>

namespace {

using platform::CodePage;
using platform::testing::ScopedEnvironment;

// Direction marks go out where the code page has them (1255, 1256); which of
// them a region's formats carry changes between releases of the locale data.
QString withoutMarks(QString text) {
    for (const char16_t mark : {u'\u200E', u'\u200F', u'\u061C'}) {
        text.remove(QChar(mark));
    }
    return text;
}

// What the code page lacks and what is a digit other than 0-9.
QString strays(const QString& text, const CodePage& page) {
    QString found;
    for (const char32_t c : text.toUcs4()) {
        if (!page.holds(c) || (QChar::isDigit(c) && (c < U'0' || c > U'9'))) {
            found += QString::fromUcs4(&c, 1);
        }
    }
    return found;
}

TEST(RegionalText, TheTotalIsInDollarsAndNumbersAndDatesHaveTheDigitsZeroToNine) {
    const struct {
        const char* locale;
        int codePage;
        const char16_t* total; // 84.95
        const char16_t* date;  // 5 January 2027
    } cases[] = {
        {"C", 1252, u"$84.95", u"1/5/27"},
        {"en_US.UTF-8", 1252, u"$84.95", u"1/5/27"},
        {"en_GB.UTF-8", 1252, u"$84.95", u"05/01/2027"},
        {"de_DE.UTF-8", 1252, u"84,95\u00A0$", u"05.01.27"},
        {"fr_CA.UTF-8", 1252, u"84,95\u00A0$", u"2027-01-05"},
        {"pt_BR.UTF-8", 1252, u"$\u00A084,95", u"05/01/2027"},
        {"pl_PL.UTF-8", 1250, u"84,95\u00A0$", u"5.01.2027"},
        {"ru_RU.UTF-8", 1251, u"84,95\u00A0$", u"05.01.2027"},
        {"el_GR.UTF-8", 1253, u"84,95\u00A0$", u"5/1/27"},
        {"tr_TR.UTF-8", 1254, u"$84,95", u"5.01.2027"},
        {"he_IL.UTF-8", 1255, u"84.95\u00A0$", u"5.1.2027"},
        // Arabic-Indic digits and separators in the region's own formats.
        {"ar_EG.UTF-8", 1256, u"84.95\u00A0$", u"5/1/2027"},
        {"fa_IR.UTF-8", 1256, u"$\u00A084.95", u"2027/1/5"},
        {"hi_IN.UTF-8", 1252, u"$84.95", u"5/1/27"},
        // Devanagari digits.
        {"mr_IN.UTF-8", 1252, u"$84.95", u"5/1/27"},
        {"th_TH.UTF-8", 874, u"$84.95", u"5/1/27"},
        {"ja_JP.UTF-8", 932, u"$84.95", u"2027/01/05"},
        {"zh_CN.UTF-8", 936, u"$84.95", u"2027/1/5"},
        {"ko_KR.UTF-8", 949, u"$84.95", u"27. 1. 5."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.locale);
        const ScopedEnvironment settings({{"LC_ALL", c.locale}});
        ASSERT_EQ(platform::systemAnsiCodePage(), c.codePage);
        const CodePage page(c.codePage);
        const QString total = platform::currencyText(84.95L);
        const QString date = platform::shortDateText(QDate(2027, 1, 5));
        EXPECT_EQ(withoutMarks(total).toStdString(), QString::fromUtf16(c.total).toStdString());
        EXPECT_EQ(withoutMarks(date).toStdString(), QString::fromUtf16(c.date).toStdString());
        EXPECT_EQ(strays(total + date, page).toStdString(), "");
    }
}

// Each category has its own setting: a separator that the code page of the
// character type lacks becomes a plain one, never "?".
TEST(RegionalText, SeparatorsTheCodePageLacksBecomePlain) {
    {
        const ScopedEnvironment settings({{"LC_ALL", nullptr},
                                          {"LC_MONETARY", "fa_IR.UTF-8"},
                                          {"LC_TIME", "ar_EG.UTF-8"},
                                          {"LC_CTYPE", "en_US.UTF-8"},
                                          {"LANG", nullptr}});
        EXPECT_EQ(platform::currencyText(116.75L), QStringLiteral("$\u00A0116.75"));
        EXPECT_EQ(platform::shortDateText(QDate(2027, 1, 5)), QStringLiteral("5/1/2027"));
    }
    // The narrow no-break space that groups French thousands.
    EXPECT_EQ(platform::currencyText(1234.5L, QLocale("fr_FR"), CodePage(1252)),
              QStringLiteral("1\u00A0234,50\u00A0$"));
    EXPECT_EQ(platform::currencyText(1234.5L, QLocale("fr_FR"), CodePage(932)),
              QStringLiteral("1 234,50 $"));
    // The Arabic thousands separator.
    EXPECT_EQ(platform::currencyText(1234.5L, QLocale("ar_EG"), CodePage(1252)),
              QStringLiteral("1,234.50\u00A0$"));
}

} // namespace
