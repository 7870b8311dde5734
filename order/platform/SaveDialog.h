// The save-file dialog: Qt's own, not the desktop's, so that it looks and
// answers alike everywhere and tests can drive it.
#pragma once

#include <QString>

class QWidget;

namespace platform {

class SaveDialog {
public:
    const QString& title() const { return title_; }
    void setTitle(const QString& title) { title_ = title; }
    // The name offered when the dialog opens; after OK, the full name chosen.
    const QString& fileName() const { return fileName_; }
    void setFileName(const QString& fileName) { fileName_ = fileName; }
    // Appended, after a dot, to a name chosen without an extension.
    const QString& defaultExt() const { return defaultExt_; }
    void setDefaultExt(const QString& extension) { defaultExt_ = extension; }

    // Shows the dialog modally; true for OK. An existing file may be chosen
    // without a question: the caller replaces it.
    bool execute(QWidget* parent = nullptr);

private:
    QString title_;
    QString fileName_;
    QString defaultExt_;
};

} // namespace platform
