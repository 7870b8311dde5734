/*
 * Runs every dialog through one replaceable runner and builds the typed, plain and exception
 * message boxes on QMessageBox. runBox is the path they share: it adds the requested buttons with
 * their captions, picks the default and Escape buttons, hands the box to runDialog so that a test
 * runner can answer it, and maps the standard button that comes back to a ModalResult.
 */
#include "Dialogs.h"

#include "Application.h"

#include <QApplication>
#include <QCloseEvent>
#include <QMessageBox>
#include <QPushButton>

namespace platform {

namespace {

class ModalRunner : public DialogRunner {
public:
    int run(QDialog& dialog) override { return dialog.exec(); }
};

ModalRunner modalRunner;
DialogRunner* currentRunner = &modalRunner;

// A message box whose close box answers Cancel while Escape keeps pressing
// the cancel button.
class MessageBox : public QMessageBox {
public:
    using QMessageBox::QMessageBox;

protected:
    // clickedButton is read before the base handler runs. A close with no button clicked and the
    // event accepted is recorded as Cancel, so runBox returns ModalResult::Cancel even when Cancel
    // was not one of the buttons.
    void closeEvent(QCloseEvent* event) override {
        const bool answered = clickedButton() != nullptr;
        QMessageBox::closeEvent(event);
        if (!answered && event->isAccepted()) {
            setResult(QMessageBox::Cancel);
        }
    }
};

struct ButtonInfo {
    QMessageBox::StandardButton standard;
    const char* caption;
    ModalResult result;
};

ButtonInfo info(MessageButton button) {
    switch (button) {
    case MessageButton::Yes:
        return {QMessageBox::Yes, "&Yes", ModalResult::Yes};
    case MessageButton::No:
        return {QMessageBox::No, "&No", ModalResult::No};
    case MessageButton::Ok:
        return {QMessageBox::Ok, "OK", ModalResult::Ok};
    case MessageButton::Cancel:
        return {QMessageBox::Cancel, "Cancel", ModalResult::Cancel};
    }
    return {QMessageBox::NoButton, "", ModalResult::None};
}

ModalResult runBox(const QString& title, QMessageBox::Icon icon, const QString& text,
                   std::initializer_list<MessageButton> buttons) {
    MessageBox box(icon, title, text, QMessageBox::NoButton, QApplication::activeWindow());
    QPushButton* defaultButton = nullptr;
    QPushButton* escapeButton[3] = {}; // Cancel, No, OK in order of preference
    for (MessageButton b : buttons) {
        QPushButton* button = box.addButton(info(b).standard);
        button->setText(QString::fromLatin1(info(b).caption));
        // Only the first OK or Yes becomes the default, so with {Yes, Ok} Yes stays the default.
        if ((b == MessageButton::Ok || b == MessageButton::Yes) && defaultButton == nullptr) {
            defaultButton = button;
        }
        if (b == MessageButton::Cancel) {
            escapeButton[0] = button;
        } else if (b == MessageButton::No) {
            escapeButton[1] = button;
        } else if (b == MessageButton::Ok) {
            escapeButton[2] = button;
        }
    }
    if (defaultButton != nullptr) {
        box.setDefaultButton(defaultButton);
    }
    // The first filled slot wins: with {Yes, No, Cancel} Escape presses Cancel, with {Yes, No} it
    // presses No, and with only Yes no escape button is set.
    for (QPushButton* button : escapeButton) {
        if (button != nullptr) {
            box.setEscapeButton(button);
            break;
        }
    }
    const int answer = runDialog(box);
    for (MessageButton b : buttons) {
        if (answer == info(b).standard) {
            return info(b).result;
        }
    }
    return answer == QMessageBox::Cancel ? ModalResult::Cancel : ModalResult::None;
}

} // namespace

DialogRunner* setDialogRunner(DialogRunner* runner) {
    // The built-in modal runner is reported as null, so passing the returned value back to
    // setDialogRunner restores the runner that was there before.
    DialogRunner* previous = currentRunner == &modalRunner ? nullptr : currentRunner;
    currentRunner = runner != nullptr ? runner : &modalRunner;
    return previous;
}

int runDialog(QDialog& dialog) {
    return currentRunner->run(dialog);
}

ModalResult showMessageBox(const QString& text, MessageType type,
                           std::initializer_list<MessageButton> buttons) {
    if (type == MessageType::Confirmation) {
        return runBox(QStringLiteral("Confirm"), QMessageBox::Question, text, buttons);
    }
    return runBox(QStringLiteral("Error"), QMessageBox::Critical, text, buttons);
}

void showPlainMessage(const QString& text) {
    runBox(applicationTitle(), QMessageBox::NoIcon, text, {MessageButton::Ok});
}

QString exceptionBoxText(const QString& message) {
    // Every character that sorts after "." gets a full stop added: "Disk full" becomes "Disk
    // full.", while "Done." and "Stop!" stay as they are.
    if (!message.isEmpty() && message.back() > u'.') {
        return message + u'.';
    }
    return message;
}

void showExceptionBox(const std::exception& e) noexcept {
    try {
        runBox(applicationTitle(), QMessageBox::Critical,
               exceptionBoxText(QString::fromUtf8(e.what())), {MessageButton::Ok});
    } catch (...) {
        // Nothing sensible is left to report to; the window stays as it was.
    }
}

} // namespace platform
