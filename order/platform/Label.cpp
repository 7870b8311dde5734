/*
 * Resizes an auto-sizing label after each change of its text, auto-size flag or font, once its
 * form has finished loading.
 */
#include "Label.h"

#include "Form.h"

#include <QEvent>

namespace platform {

Label::Label(QWidget* parent) : QLabel(parent) {
    setAlignment(Qt::AlignLeft | Qt::AlignTop);
}

void Label::setText(const QString& text) {
    QLabel::setText(text);
    adjustBounds();
}

void Label::setAutoSize(bool on) {
    autoSize_ = on;
    adjustBounds();
}

void Label::changeEvent(QEvent* event) {
    QLabel::changeEvent(event);
    if (event->type() == QEvent::FontChange) {
        adjustBounds();
    }
}

void Label::adjustBounds() {
    auto* form = qobject_cast<Form*>(window());
    if (!autoSize_ || (form != nullptr && !form->isCreated())) {
        return;
    }
    QRect r = geometry();
    const QFontMetrics fm = fontMetrics();
    if (wordWrap()) {
        // A word-wrapped label keeps its width; only its height follows the wrapped text.
        r.setHeight(fm.boundingRect(QRect(0, 0, r.width(), 0), Qt::TextWordWrap, text()).height());
    } else {
        const int width = fm.horizontalAdvance(text());
        if (alignment() & Qt::AlignRight) {
            // Right-aligned text keeps its right edge: left 10 and width 50 (right 59), with 30
            // pixels of text, become left 30 and width 30.
            r.setLeft(r.right() + 1 - width);
        } else {
            r.setWidth(width);
        }
        r.setHeight(fm.height());
    }
    setGeometry(r);
}

} // namespace platform
