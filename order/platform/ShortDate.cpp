#include "ShortDate.h"

#include "AnsiCodePage.h"
#include "PlainNumerals.h"
#include "RegionalSettings.h"

#include <QLocale>

namespace platform {

QString shortDateFormat() {
    // QLocale::system() cannot be asked: it reports the language of LANG even
    // where LC_TIME is C, and its C locale has no numeric short format.
    const QLocale locale = localeFor("LC_TIME");
    if (locale.language() == QLocale::C) {
        return QStringLiteral("M/d/yy");
    }
    return locale.dateFormat(QLocale::ShortFormat);
}

QString shortDateText(const QDate& date) {
    return plainNumerals(localeFor("LC_TIME").toString(date, shortDateFormat()),
                         CodePage(systemAnsiCodePage()));
}

} // namespace platform
