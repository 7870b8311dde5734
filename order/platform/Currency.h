// Money as text in the system's regional currency format.
#pragma once

#include "AnsiCodePage.h"
#include "CodePage.h"
#include "RegionalSettings.h"

#include <QLocale>
#include <QString>

namespace platform {

// US dollars in the currency format of `locale`: its placement of the
// symbol, spacing, separators and grouping, two decimals, but always the
// symbol "$", as the amount is in dollars whatever the region. The digits
// are 0-9, and no separator or mark is one that `codePage` lacks (see
// plainNumerals). A locale without currency settings (C, POSIX) gives "$"
// before the amount and "." before the cents.
//
// By default the monetary settings and the order output's code page, as
// they are at the call.
QString currencyText(long double amount, const QLocale& locale = localeFor("LC_MONETARY"),
                     const CodePage& codePage = CodePage(systemAnsiCodePage()));

} // namespace platform
