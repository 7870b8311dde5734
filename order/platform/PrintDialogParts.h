// The inner widgets of Qt's print dialog that the order's dialog changes or
// a test drives. Qt finds them by object names that it does not promise to
// keep; they are looked up here and nowhere else, and missingParts() lets a
// test fail as soon as a Qt release renames one.
#pragma once

#include <QStringList>

class QComboBox;
class QDialog;
class QLineEdit;
class QWidget;

namespace platform::printdialogparts {

// The list of printers, with print to file as its last entry.
QComboBox* printerList(const QDialog& dialog);
// The name of the PDF file that Qt would write itself.
QLineEdit* pdfFileName(const QDialog& dialog);
// What the order has no use for: the page range, and the PDF file name with
// its label and its browse button.
QList<QWidget*> unusedParts(const QDialog& dialog);

// The names of the parts above that the dialog lacks; empty as long as Qt
// keeps its names.
QStringList missingParts(const QDialog& dialog);

} // namespace platform::printdialogparts
