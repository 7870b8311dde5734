/*
 * Finds the inner widgets of a Qt print dialog by object name, each through one typed search, and
 * reports which of those names the dialog lacks.
 */
#include "PrintDialogParts.h"

#include <QComboBox>
#include <QDialog>
#include <QLineEdit>

namespace platform::printdialogparts {

namespace {

// In qprintwidget.ui and qprintsettingsoutput.ui of Qt's print support.
const char* const printers = "printers";
const char* const pageRange = "gbPrintRange";
const char* const fileName = "filename";
const char* const fileLabel = "lOutput";
const char* const fileBrowser = "fileBrowser";

// findChild searches all descendants by default and returns null where no object has the name or
// it is not of the type asked for.
template <typename Widget> Widget* part(const QDialog& dialog, const char* name) {
    return dialog.findChild<Widget*>(QString::fromLatin1(name));
}

} // namespace

QComboBox* printerList(const QDialog& dialog) {
    return part<QComboBox>(dialog, printers);
}

QLineEdit* pdfFileName(const QDialog& dialog) {
    return part<QLineEdit>(dialog, fileName);
}

QList<QWidget*> unusedParts(const QDialog& dialog) {
    QList<QWidget*> found;
    // Parts that are not found are left out, so a caller can hide every returned widget without a
    // null check.
    for (const char* name : {pageRange, fileName, fileLabel, fileBrowser}) {
        if (auto* widget = part<QWidget>(dialog, name)) {
            found << widget;
        }
    }
    return found;
}

QStringList missingParts(const QDialog& dialog) {
    QStringList missing;
    // The list and the file name are checked through their typed lookups, so a widget that keeps
    // its name but changes its type also counts as missing; the other three need only be widgets.
    if (printerList(dialog) == nullptr) {
        missing << QString::fromLatin1(printers);
    }
    if (pdfFileName(dialog) == nullptr) {
        missing << QString::fromLatin1(fileName);
    }
    for (const char* name : {pageRange, fileLabel, fileBrowser}) {
        if (part<QWidget>(dialog, name) == nullptr) {
            missing << QString::fromLatin1(name);
        }
    }
    return missing;
}

} // namespace platform::printdialogparts
