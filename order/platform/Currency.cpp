#include "Currency.h"

namespace platform {

QString currencyText(long double amount, const QLocale& locale) {
    const auto value = static_cast<double>(amount);
    if (locale.language() == QLocale::C || locale.currencySymbol().isEmpty()) {
        return QStringLiteral("$") + QString::number(value, 'f', 2);
    }
    return locale.toCurrencyString(value, locale.currencySymbol(), 2);
}

} // namespace platform
