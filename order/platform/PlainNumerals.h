// Numbers and dates in a form every code page holds.
#pragma once

#include "CodePage.h"

#include <QString>
#include <QStringView>

namespace platform {

// The text with the digits 0-9 in place of any other script's digits (as
// Windows writes numbers and dates in every region), and each
// separator or mark that the code page lacks replaced by its plain
// counterpart: the Arabic decimal and thousands separators by "." and ",", a
// narrow or thin space by a no-break space or a blank, direction marks
// dropped. Nothing of a number or a date goes out as "?".
QString plainNumerals(QStringView text, const CodePage& page);

} // namespace platform
