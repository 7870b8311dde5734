#include "ShortDate.h"

#include <QLocale>

namespace platform {

namespace {

// The locale that formats dates, named as Qt reads it for its system locale.
QLocale timeLocale() {
    for (const char* variable : {"LC_ALL", "LC_TIME", "LANG"}) {
        const QString name = qEnvironmentVariable(variable);
        if (!name.isEmpty()) {
            return QLocale(name);
        }
    }
    return QLocale::c();
}

} // namespace

QString shortDateFormat() {
    // QLocale::system() cannot be asked: it reports the language of LANG even
    // where LC_TIME is C, and its C locale has no numeric short format.
    const QLocale locale = timeLocale();
    if (locale.language() == QLocale::C) {
        return QStringLiteral("M/d/yy");
    }
    return locale.dateFormat(QLocale::ShortFormat);
}

QString shortDateText(const QDate& date) {
    return timeLocale().toString(date, shortDateFormat());
}

} // namespace platform
