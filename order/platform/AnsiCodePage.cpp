#include "AnsiCodePage.h"

#include "RegionalSettings.h"

#include <QString>
#include <QStringList>

namespace platform {

namespace {

// By language, by language and territory, or by language and script modifier.
// Languages not listed have Windows-1252.
struct Entry {
    const char* locale;
    int codePage;
};

constexpr Entry codePages[] = {
    // Central European
    {"bs", 1250},
    {"cs", 1250},
    {"hr", 1250},
    {"hu", 1250},
    {"pl", 1250},
    {"ro", 1250},
    {"sk", 1250},
    {"sl", 1250},
    {"sq", 1250},
    {"sr@latin", 1250},
    {"tk", 1250},
    // Cyrillic
    {"be", 1251},
    {"bg", 1251},
    {"kk", 1251},
    {"ky", 1251},
    {"mk", 1251},
    {"mn", 1251},
    {"ru", 1251},
    {"sah", 1251},
    {"sr", 1251},
    {"tg", 1251},
    {"tt", 1251},
    {"uk", 1251},
    {"uz@cyrillic", 1251},
    // Greek
    {"el", 1253},
    // Turkish, and the Latin script of Azerbaijani and Uzbek
    {"az", 1254},
    {"tr", 1254},
    {"uz", 1254},
    // Hebrew
    {"he", 1255},
    {"yi", 1255},
    // Arabic script
    {"ar", 1256},
    {"az_IR", 1256},
    {"ckb", 1256},
    {"fa", 1256},
    {"pa_PK", 1256},
    {"ps", 1256},
    {"sd", 1256},
    {"sd@devanagari", 1252},
    {"ug", 1256},
    {"ur", 1256},
    // Baltic
    {"et", 1257},
    {"lt", 1257},
    {"lv", 1257},
    // Vietnamese
    {"vi", 1258},
    // Thai
    {"th", 874},
    // Japanese
    {"ja", 932},
    // Simplified Chinese (China, Singapore)
    {"zh", 936},
    // Korean
    {"ko", 949},
    // Traditional Chinese
    {"zh_HK", 950},
    {"zh_MO", 950},
    {"zh_TW", 950},
};

constexpr int defaultCodePage = 1252;

int lookUp(const QString& key) {
    for (const Entry& entry : codePages) {
        if (key == QLatin1StringView(entry.locale)) {
            return entry.codePage;
        }
    }
    return 0;
}

} // namespace

int ansiCodePage(QStringView localeName) {
    const qsizetype at = localeName.indexOf(u'@');
    const QStringView name = at < 0 ? localeName : localeName.left(at);
    const QString territorial = name.left(name.indexOf(u'.')).toString();
    const QString language = territorial.left(territorial.indexOf(u'_'));
    // The most specific entry first: a script modifier, then the territory.
    QStringList keys = {territorial, language};
    if (at >= 0) {
        keys.prepend(language + u'@' + localeName.mid(at + 1).toString());
    }
    for (const QString& key : keys) {
        if (const int codePage = lookUp(key)) {
            return codePage;
        }
    }
    return defaultCodePage;
}

int systemAnsiCodePage() {
    return ansiCodePage(localeName("LC_CTYPE"));
}

} // namespace platform
