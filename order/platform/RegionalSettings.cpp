/*
 * Finds a category's locale name in the environment by precedence, then turns it into a QLocale,
 * with C wherever no name is set.
 */
#include "RegionalSettings.h"

namespace platform {

QString localeName(const char* category) {
    for (const char* variable : {"LC_ALL", category, "LANG"}) {
        QString name = qEnvironmentVariable(variable);
        if (!name.isEmpty()) {
            return name;
        }
    }
    return {};
}

QLocale localeFor(const char* category) {
    const QString name = localeName(category);
    // An empty name never reaches QLocale(name); it becomes the C locale.
    return name.isEmpty() ? QLocale::c() : QLocale(name);
}

} // namespace platform
