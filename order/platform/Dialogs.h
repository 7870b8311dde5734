// Modal dialogs and message boxes, all run through one replaceable runner so
// that tests can answer them without blocking.
#pragma once

#include <QString>

#include <exception>
#include <initializer_list>

class QDialog;

namespace platform {

// Runs a dialog modally and returns its result (QDialog::exec by default).
class DialogRunner {
public:
    virtual ~DialogRunner() = default;
    virtual int run(QDialog& dialog) = 0;
};

// Replaces the runner (nullptr restores the modal one); returns the previous.
DialogRunner* setDialogRunner(DialogRunner* runner);
int runDialog(QDialog& dialog);

enum class MessageType { Confirmation, Error };
enum class MessageButton { Yes, No, Ok, Cancel };
enum class ModalResult { None, Ok, Cancel, Yes, No };

// The typed box: a confirmation is titled "Confirm" with the question icon,
// an error "Error" with the error icon. OK or Yes is the default button;
// Cancel, else No, else OK is pressed by Escape. Closing the box by its
// close box answers Cancel.
ModalResult showMessageBox(const QString& text, MessageType type,
                           std::initializer_list<MessageButton> buttons);

// A box captioned with the application title, no icon, one OK button.
void showPlainMessage(const QString& text);

// What an exception that escapes a handler shows: the message in an error
// box captioned with the application title, with a full stop added when the
// last character sorts after one. Never throws.
void showExceptionBox(const std::exception& e) noexcept;

// The message as that box shows it.
QString exceptionBoxText(const QString& message);

} // namespace platform
