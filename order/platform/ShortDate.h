// Dates as text in the system's short date format.
#pragma once

#include <QDate>
#include <QString>

namespace platform {

// The short date format of the regional settings for dates (LC_ALL, else
// LC_TIME, else LANG, read at each call). Without such settings (C, POSIX or
// nothing set) it is "M/d/yy": Qt would give its own "d MMM yyyy" there.
QString shortDateFormat();

// The date in that format, with the digits 0-9 and with only characters the
// order output's code page holds in its separators (see plainNumerals).
QString shortDateText(const QDate& date);

} // namespace platform
