#include "PlainNumerals.h"

#include <QList>

namespace platform {

namespace {

// Separators and signs of numbers and dates and their plain counterparts.
struct Counterpart {
    char16_t character;
    char16_t plain;
};

constexpr Counterpart counterparts[] = {
    {u'\u066B', u'.'},  // Arabic decimal separator
    {u'\u066C', u','},  // Arabic thousands separator
    {u'\u060C', u','},  // Arabic comma
    {u'\u2019', u'\''}, // right single quotation mark, a thousands separator
    {u'\u02BC', u'\''}, // modifier letter apostrophe, likewise
    {u'\u2212', u'-'},  // minus sign
    {u'\u2010', u'-'},  // hyphen
    {u'\u2011', u'-'},  // non-breaking hyphen
};

// The counterpart, or the character itself where it has none.
QString plainCounterpart(char32_t c) {
    for (const Counterpart& counterpart : counterparts) {
        if (counterpart.character == c) {
            return QString(QChar(counterpart.plain));
        }
    }
    return QString::fromUcs4(&c, 1);
}

} // namespace

QString plainNumerals(QStringView text, const CodePage& page) {
    QString plain;
    plain.reserve(text.size());
    for (const char32_t c : text.toUcs4()) {
        if (QChar::isDigit(c)) {
            plain += QChar(u'0' + QChar::digitValue(c));
        } else if (c < 0x80 || page.holds(c)) {
            plain += QChar::fromUcs4(c);
        } else if (QChar::category(c) == QChar::Other_Format) {
            // direction marks and the like: dropped
        } else if (QChar::category(c) == QChar::Separator_Space) {
            plain += page.holds(U'\u00A0') ? u'\u00A0' : u' ';
        } else {
            plain += plainCounterpart(c);
        }
    }
    return plain;
}

} // namespace platform
