// Scripted answers for the print and save dialogs, as a user gives them.
#pragma once

#include "ScriptedDialogs.h"

#include <QString>
#include <QStringList>

namespace platform::testing {

// The entry of the print dialog's printer list that means print to file.
QString printToFileEntry();

// Picks an entry of the print dialog's printer list (a queue's name or
// printToFileEntry()) and presses Print.
ScriptedDialogs::Answer printOn(const QString& entry);
// Types a name into the save dialog's name field and presses Return.
ScriptedDialogs::Answer saveAs(const QString& name);
// The same with a file type chosen first ("PDF document (*.pdf)").
ScriptedDialogs::Answer saveAs(const QString& name, const QString& type);
// Presses Cancel in either dialog.
ScriptedDialogs::Answer cancelDialog();
// Records what a dialog offers as it opens, then answers as `then` does.
ScriptedDialogs::Answer noting(QString& offered, ScriptedDialogs::Answer then);

// What a dialog offers: the print dialog's chosen printer-list entry, or the
// save dialog's full file name.
QString offeredBy(QDialog& dialog);
// Every entry of the print dialog's printer list, in order.
QStringList printerEntries(QDialog& dialog);

} // namespace platform::testing
