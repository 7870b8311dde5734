/*
 * Builds ScriptedDialogs answers for the print and save dialogs by finding their widgets. printOn
 * picks an entry in the printer list found through printdialogparts. saveAs sets the file name
 * field and presses Return. noting and offeredBy read what a dialog shows before another answer
 * acts. Whenever an answer cannot find what it needs, it records a failure and rejects the dialog,
 * so the caller's exec() still returns.
 */
#include "PrintAnswers.h"

#include "platform/PrintDialogParts.h"

#include <QApplication>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

namespace platform::testing {

namespace {

QComboBox* printerList(QDialog& dialog) {
    return printdialogparts::printerList(dialog);
}

// Qt's dialogs may put up boxes of their own that no runner sees; one left
// open would hang the test.
void failOnStrayBox() {
    // Fires once, three seconds after being armed, and closes only a message box that is then the
    // active modal widget.
    QTimer::singleShot(3000, [] {
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
            ADD_FAILURE() << "unexpected box from the dialog: " << box->text().toStdString();
            box->reject();
        }
    });
}

} // namespace

QString printToFileEntry() {
    return QStringLiteral("Print to File (PDF)");
}

ScriptedDialogs::Answer printOn(const QString& entry) {
    return [entry](QDialog& dialog) {
        QComboBox* list = printerList(dialog);
        // findText matches the whole entry, so a queue name must be given exactly; a missing list
        // counts as not found.
        const int index = list != nullptr ? list->findText(entry) : -1;
        if (index < 0) {
            ADD_FAILURE() << "the print dialog does not offer " << entry.toStdString();
            dialog.reject();
            return;
        }
        list->setCurrentIndex(index);
        auto* buttons = dialog.findChild<QDialogButtonBox*>();
        // Armed before the click, since a box opened by the click can run its own loop and hold
        // the click until it closes.
        failOnStrayBox();
        buttons->button(QDialogButtonBox::Ok)->click();
    };
}

ScriptedDialogs::Answer saveAs(const QString& name) {
    // An empty type leaves the dialog's chosen filter as it is.
    return saveAs(name, QString());
}

ScriptedDialogs::Answer saveAs(const QString& name, const QString& type) {
    return [name, type](QDialog& dialog) {
        if (!type.isEmpty()) {
            auto* files = qobject_cast<QFileDialog*>(&dialog);
            // The type must equal one of the dialog's filters character for character, for example
            // "PDF document (*.pdf)".
            if (files == nullptr || !files->nameFilters().contains(type)) {
                ADD_FAILURE() << "the save dialog does not offer " << type.toStdString();
                dialog.reject();
                return;
            }
            files->selectNameFilter(type);
        }
        // The field is looked up by object name, so only a dialog whose name field carries that
        // name can be answered.
        auto* edit = dialog.findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        if (edit == nullptr) {
            ADD_FAILURE() << "no file name field in \"" << dialog.windowTitle().toStdString()
                          << '"';
            dialog.reject();
            return;
        }
        // The dialog lets a typed name replace a file selected in its list
        // only while the name field has the focus, as it has for a user.
        EXPECT_TRUE(QTest::qWaitForWindowActive(&dialog));
        edit->setFocus();
        // Set rather than typed: a completer popup would take the Return.
        edit->setText(name);
        failOnStrayBox();
        QTest::keyClick(edit, Qt::Key_Return);
    };
}

ScriptedDialogs::Answer cancelDialog() {
    return [](QDialog& dialog) {
        if (auto* buttons = dialog.findChild<QDialogButtonBox*>()) {
            if (QPushButton* cancel = buttons->button(QDialogButtonBox::Cancel)) {
                cancel->click();
                return;
            }
        }
        ADD_FAILURE() << "no Cancel button in \"" << dialog.windowTitle().toStdString() << '"';
        dialog.reject();
    };
}

ScriptedDialogs::Answer noting(QString& offered, ScriptedDialogs::Answer then) {
    // offered is held by reference, so the caller's string must outlive the dialog; it is written
    // before `then` changes anything.
    return [&offered, then](QDialog& dialog) {
        offered = offeredBy(dialog);
        then(dialog);
    };
}

QStringList printerEntries(QDialog& dialog) {
    QStringList entries;
    QComboBox* list = printerList(dialog);
    // A dialog without a printer list yields an empty list.
    for (int i = 0; list != nullptr && i < list->count(); ++i) {
        entries << list->itemText(i);
    }
    return entries;
}

QString offeredBy(QDialog& dialog) {
    // A file dialog gives its first selected file or an empty text; any other dialog gives its
    // printer-list entry, or empty without one.
    if (auto* files = qobject_cast<QFileDialog*>(&dialog)) {
        const QStringList selected = files->selectedFiles();
        return selected.isEmpty() ? QString() : selected.first();
    }
    QComboBox* list = printerList(dialog);
    return list != nullptr ? list->currentText() : QString();
}

} // namespace platform::testing
