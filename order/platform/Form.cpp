/*
 * Gives a top-level widget dialog behaviour. create() ends loading by converting fonts, sizing
 * each auto-sizing label and fixing the window size, then emits created(). Enter and Escape reach
 * keyPressEvent only when the focused control ignores them, and then click the default or cancel
 * button. The first show centres the window on its screen, and a close request is always accepted.
 */
#include "Form.h"

#include "Button.h"
#include "Fonts.h"
#include "Label.h"

#include <QCloseEvent>
#include <QKeyEvent>
#include <QScreen>

namespace platform {

Form::Form(QWidget* parent)
    : QWidget(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint) {}

// Order matters: fonts are converted while created_ is still false, so the font changes they cause
// leave labels alone; the labels are then sized once, with their final fonts.
void Form::create() {
    applyStoredFontHeights(this);
    created_ = true;
    for (auto* label : findChildren<Label*>()) {
        label->adjustBounds();
    }
    setFixedSize(size());
    emit created();
}

QPushButton* Form::defaultButton() const {
    for (auto* button : findChildren<QPushButton*>()) {
        if (button->isDefault()) {
            return button;
        }
    }
    return nullptr;
}

QPushButton* Form::cancelButton() const {
    for (auto* button : findChildren<Button*>()) {
        if (button->isCancel()) {
            return button;
        }
    }
    return nullptr;
}

void Form::keyPressEvent(QKeyEvent* event) {
    // Only keys that the focused control left alone arrive here: a focused
    // button takes Enter itself, an open drop-down list takes Escape.
    QPushButton* target = nullptr;
    if (event->modifiers() == Qt::NoModifier || event->modifiers() == Qt::KeypadModifier) {
        if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
            target = defaultButton();
        } else if (event->key() == Qt::Key_Escape) {
            target = cancelButton();
        }
    }
    // A hidden or disabled button is not clicked, and the key goes on to QWidget like any other.
    if (target != nullptr && target->isVisible() && target->isEnabled()) {
        target->click();
        event->accept();
        return;
    }
    QWidget::keyPressEvent(event);
}

void Form::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // Only the first show centres the window; later shows leave it where it was.
    if (shown_) {
        return;
    }
    shown_ = true;
    if (QScreen* s = screen()) {
        QRect frame = frameGeometry();
        frame.moveCenter(s->availableGeometry().center());
        move(frame.topLeft());
    }
    activateWindow();
}

void Form::closeEvent(QCloseEvent* event) {
    // No close query: a close request from the system closes at once.
    event->accept();
    emit closed();
}

} // namespace platform
