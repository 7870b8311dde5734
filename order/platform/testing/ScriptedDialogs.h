// Answers the dialogs that code under test opens, from a script, while they
// run modally as they would for a user; records what each one showed.
#pragma once

#include "platform/Dialogs.h"

#include <QString>
#include <QStringList>

#include <deque>
#include <functional>
#include <vector>

class QMessageBox;

namespace platform::testing {

struct ShownDialog {
    QString title;
    QString text;
    int icon = 0; // QMessageBox::Icon
    QStringList buttons;
    QString defaultButton;
    QString escapeButton;
};

class ScriptedDialogs : public DialogRunner {
public:
    using Answer = std::function<void(QDialog&)>;

    ScriptedDialogs();
    ~ScriptedDialogs() override;

    // Queues the answer to the next dialog; it runs once the dialog is up.
    void then(Answer answer) { answers_.push_back(std::move(answer)); }
    // Answers: press the button captioned so, press a key, close by the close box.
    static Answer press(const QString& caption);
    static Answer key(int key);
    static Answer closeBox();

    int run(QDialog& dialog) override;

    const std::vector<ShownDialog>& shown() const { return shown_; }
    bool allAnswered() const { return answers_.empty(); }

private:
    std::deque<Answer> answers_;
    std::vector<ShownDialog> shown_;
    DialogRunner* previous_;
};

} // namespace platform::testing
