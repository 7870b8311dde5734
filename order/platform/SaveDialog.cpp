#include "SaveDialog.h"

#include "Dialogs.h"

#include <QApplication>
#include <QFileDialog>
#include <QFileInfo>

namespace platform {

bool SaveDialog::execute(QWidget* parent) {
    QFileDialog dialog(parent != nullptr ? parent : QApplication::activeWindow(), title_);
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setOption(QFileDialog::DontConfirmOverwrite);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setDefaultSuffix(defaultExt_);
    // A bare name opens in the working folder, a full one from an earlier OK
    // in its own folder (not in whichever folder a file dialog saw last).
    dialog.selectFile(QFileInfo(fileName_).absoluteFilePath());
    if (runDialog(dialog) != QDialog::Accepted) {
        return false;
    }
    const QStringList chosen = dialog.selectedFiles();
    if (chosen.isEmpty()) {
        return false;
    }
    fileName_ = chosen.first();
    return true;
}

} // namespace platform
