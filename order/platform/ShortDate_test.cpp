/*
 * Checks that shortDateFormat and shortDateText follow LC_ALL, then LC_TIME, then LANG, and fall
 * back to "M/d/yy" under C, POSIX, C.UTF-8 or no setting at all.
 */
#include "platform/ShortDate.h"
#include "platform/testing/Environment.h"

#include <gtest/gtest.h>

namespace {

TEST(ShortDate, FollowsTheDateSettingsAndIsNumericWithoutThem) {
    // A null field leaves that variable unset; an empty one is skipped like an unset one, so in
    // the last case LANG's en_GB decides.
    const struct {
        const char *all, *time, *lang;
        const char* format;
        const char* fifthOfJanuary2027;
    } cases[] = {
        {nullptr, nullptr, nullptr, "M/d/yy", "1/5/27"},
        {"C", nullptr, "de_DE.UTF-8", "M/d/yy", "1/5/27"},
        {"POSIX", nullptr, nullptr, "M/d/yy", "1/5/27"},
        {"C.UTF-8", nullptr, nullptr, "M/d/yy", "1/5/27"},
        // Qt's system locale says German here, yet dates follow LC_TIME.
        {nullptr, "C", "de_DE.UTF-8", "M/d/yy", "1/5/27"},
        {nullptr, "de_DE.UTF-8", "C", "dd.MM.yy", "05.01.27"},
        {"en_US.UTF-8", "de_DE.UTF-8", nullptr, "M/d/yy", "1/5/27"},
        {"", "", "en_GB.UTF-8", "dd/MM/yyyy", "05/01/2027"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "LC_ALL=" << (c.all ? c.all : "(unset)")
                                        << " LC_TIME=" << (c.time ? c.time : "(unset)")
                                        << " LANG=" << (c.lang ? c.lang : "(unset)"));
        // The three variables hold these values only for this pass of the loop.
        const platform::testing::ScopedEnvironment settings(
            {{"LC_ALL", c.all}, {"LC_TIME", c.time}, {"LANG", c.lang}});
        // Both the format and its result for 5 January 2027 are compared; for example, de_DE's
        // "dd.MM.yy" gives "05.01.27".
        EXPECT_EQ(platform::shortDateFormat().toStdString(), c.format);
        EXPECT_EQ(platform::shortDateText(QDate(2027, 1, 5)).toStdString(), c.fifthOfJanuary2027);
    }
}

} // namespace
