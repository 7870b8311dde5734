/*
 * Formats dollars in the locale's currency style. The C locale, or a locale without a currency
 * symbol, gets a plain form such as "$12.50".
 */
#include "Currency.h"

#include "PlainNumerals.h"

namespace platform {

QString currencyText(long double amount, const QLocale& locale, const CodePage& codePage) {
    const auto value = static_cast<double>(amount);
    const QString dollar = QStringLiteral("$");
    if (locale.language() == QLocale::C || locale.currencySymbol().isEmpty()) {
        return dollar + QString::number(value, 'f', 2);
    }
    return plainNumerals(locale.toCurrencyString(value, dollar, 2), codePage);
}

} // namespace platform
