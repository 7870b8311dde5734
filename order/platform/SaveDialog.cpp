#include "SaveDialog.h"

#include "Dialogs.h"

#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QRegularExpression>

namespace platform {

namespace {

// The patterns of a file type: "PDF document (*.pdf)" gives "*.pdf".
QStringList patternsOf(const QString& type) {
    static const QRegularExpression inParentheses(QStringLiteral("\\(([^()]*)\\)\\s*$"));
    const QRegularExpressionMatch match = inParentheses.match(type);
    return (match.hasMatch() ? match.captured(1) : type).split(u' ', Qt::SkipEmptyParts);
}

// The one extension a file type stands for ("*.pdf": "pdf"); empty for none
// or several.
QString extensionOf(const QString& type) {
    static const QRegularExpression single(QStringLiteral("^\\*\\.([^*?\\[\\]]+)$"));
    const QStringList patterns = patternsOf(type);
    const QRegularExpressionMatch match =
        patterns.size() == 1 ? single.match(patterns.first()) : QRegularExpressionMatch();
    return match.hasMatch() ? match.captured(1) : QString();
}

// Appends the extension of the type chosen when the name is taken: Qt adds
// one fixed default suffix whatever the type.
class FileDialog : public QFileDialog {
public:
    FileDialog(QWidget* parent, const QString& title, const QString& defaultExt)
        : QFileDialog(parent, title), defaultExt_(defaultExt) {}

    void accept() override {
        const QString extension = extensionOf(selectedNameFilter());
        setDefaultSuffix(extension.isEmpty() ? defaultExt_ : extension);
        QFileDialog::accept();
    }

private:
    QString defaultExt_;
};

} // namespace

bool SaveDialog::execute(QWidget* parent) {
    FileDialog dialog(parent != nullptr ? parent : QApplication::activeWindow(), title_,
                      defaultExt_);
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setOption(QFileDialog::DontConfirmOverwrite);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setDefaultSuffix(defaultExt_);
    if (!filter_.isEmpty()) {
        dialog.setNameFilters(filter_);
        dialog.selectNameFilter(filter_.first());
    }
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
    fileType_ = static_cast<int>(filter_.indexOf(dialog.selectedNameFilter()));
    const QString name = QFileInfo(fileName_).fileName();
    for (qsizetype type = 0; type < filter_.size(); ++type) {
        for (const QString& pattern : patternsOf(filter_[type])) {
            if (QDir::match(pattern, name)) {
                fileType_ = static_cast<int>(type);
                return true;
            }
        }
    }
    return true;
}

} // namespace platform
