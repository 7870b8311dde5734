/*
 * Puts ScriptedDialogs in place as the dialog runner for its lifetime. Each dialog passed to run
 * is recorded. The next queued answer is then scheduled to act on the dialog once its modal loop
 * starts, and run returns that loop's result.
 */
#include "ScriptedDialogs.h"

#include <QAbstractButton>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

namespace platform::testing {

// The runner in place before is kept and restored on destruction, so nested instances must end in
// reverse order.
ScriptedDialogs::ScriptedDialogs() : previous_(setDialogRunner(this)) {}

ScriptedDialogs::~ScriptedDialogs() {
    setDialogRunner(previous_);
}

ScriptedDialogs::Answer ScriptedDialogs::press(const QString& caption) {
    return [caption](QDialog& dialog) {
        // The first button whose text equals the caption exactly is clicked.
        for (auto* button : dialog.findChildren<QAbstractButton*>()) {
            if (button->text() == caption) {
                button->click();
                return;
            }
        }
        ADD_FAILURE() << "no button captioned " << caption.toStdString();
        dialog.reject();
    };
}

ScriptedDialogs::Answer ScriptedDialogs::key(int key) {
    return [key](QDialog& dialog) { QTest::keyClick(&dialog, static_cast<Qt::Key>(key)); };
}

ScriptedDialogs::Answer ScriptedDialogs::closeBox() {
    return [](QDialog& dialog) { dialog.close(); };
}

int ScriptedDialogs::run(QDialog& dialog) {
    ShownDialog seen;
    seen.title = dialog.windowTitle();
    if (auto* box = qobject_cast<QMessageBox*>(&dialog)) {
        seen.text = box->text();
        seen.icon = box->icon();
        for (auto* button : box->buttons()) {
            seen.buttons << button->text();
        }
        if (box->defaultButton() != nullptr) {
            seen.defaultButton = box->defaultButton()->text();
        }
        if (box->escapeButton() != nullptr) {
            seen.escapeButton = box->escapeButton()->text();
        }
    }
    shown_.push_back(seen);

    // With no answer queued, the dialog is never shown and counts as rejected.
    if (answers_.empty()) {
        ADD_FAILURE() << "unexpected dialog \"" << seen.title.toStdString()
                      << "\": " << seen.text.toStdString();
        return QDialog::Rejected;
    }
    Answer answer = std::move(answers_.front());
    answers_.pop_front();
    // A zero delay runs the answer from inside exec(), once the dialog is up; with the dialog as
    // context, neither timer fires after it is destroyed.
    QTimer::singleShot(0, &dialog, [&dialog, answer] { answer(dialog); });
    // A script that fails to close the dialog must not hang the test.
    QTimer::singleShot(5000, &dialog, [&dialog] {
        if (dialog.isVisible()) {
            ADD_FAILURE() << "the scripted answer left the dialog open";
            dialog.reject();
        }
    });
    return dialog.exec();
}

} // namespace platform::testing
