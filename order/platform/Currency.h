// Money as text in the system's regional currency format.
#pragma once

#include <QLocale>
#include <QString>

namespace platform {

// Two decimals, with the currency symbol, its placement and the separators
// of `locale`. A locale without currency settings (C, POSIX) gives "$"
// before the amount and "." before the cents.
QString currencyText(long double amount, const QLocale& locale = QLocale::system());

} // namespace platform
