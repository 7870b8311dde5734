#include "Fonts.h"

#include <QFont>
#include <QWidget>

#include <cmath>

namespace platform {

void installFontSubstitutes() {
    // Chosen by measuring the window's label texts against the stored label
    // widths: the condensed sans comes within a few pixels of each.
    QFont::insertSubstitutions(
        QStringLiteral("MS Sans Serif"),
        {QStringLiteral("DejaVu Sans Condensed"), QStringLiteral("Liberation Sans")});
    QFont::insertSubstitutions(QStringLiteral("System"), {QStringLiteral("DejaVu Sans Condensed"),
                                                          QStringLiteral("Liberation Sans")});
    // Liberation Serif has the same advance widths as the face it replaces.
    QFont::insertSubstitutions(
        QStringLiteral("Times New Roman"),
        {QStringLiteral("Liberation Serif"), QStringLiteral("DejaVu Serif")});
}

void applyStoredFontHeights(QWidget* root) {
    auto convert = [](QWidget* w) {
        if (!w->testAttribute(Qt::WA_SetFont)) {
            return; // inherits its parent's, converted already
        }
        QFont f = w->font();
        if (f.pointSizeF() > 0) {
            f.setPixelSize(static_cast<int>(std::lround(f.pointSizeF() * 96.0 / 72.0)));
            w->setFont(f);
        }
    };
    convert(root);
    for (auto* child : root->findChildren<QWidget*>()) {
        convert(child);
    }
}

} // namespace platform
