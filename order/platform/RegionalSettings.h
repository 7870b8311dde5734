// The regional settings as the environment names them, one category at a time.
#pragma once

#include <QLocale>
#include <QString>

namespace platform {

// The locale name that rules a category (LC_CTYPE, LC_MONETARY, LC_TIME):
// LC_ALL, else the category's own variable, else LANG; the first that is set
// and not empty. Empty when none is. Read at each call.
QString localeName(const char* category);

// That locale as Qt knows it; the C locale where none is named.
QLocale localeFor(const char* category);

} // namespace platform
