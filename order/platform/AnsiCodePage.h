// The system's ANSI code page: the 8-bit code page that Windows gives a
// system of each language and region, here chosen from the
// character-type setting.
#pragma once

#include <QStringView>

namespace platform {

// The code page for a locale name of the form language[_TERRITORY][.codeset]
// [@modifier]: "pl_PL.UTF-8" gives 1250, "sr_RS@latin" 1250, "zh_TW" 950.
// 1252 for C, POSIX, an empty name and every language whose regions have no
// 8-bit code page of their own (Hindi, Georgian, Armenian and the like).
int ansiCodePage(QStringView localeName);

// The code page of the character-type setting (LC_ALL, else LC_CTYPE, else
// LANG), read at each call.
int systemAnsiCodePage();

} // namespace platform
