// The save-file dialog: Qt's own, not the desktop's, so that it looks and
// answers alike everywhere and tests can drive it.
#pragma once

#include <QString>
#include <QStringList>

class QWidget;

namespace platform {

class SaveDialog {
public:
    const QString& title() const { return title_; }
    void setTitle(const QString& title) { title_ = title; }
    // The name offered when the dialog opens; after OK, the full name chosen.
    const QString& fileName() const { return fileName_; }
    void setFileName(const QString& fileName) { fileName_ = fileName; }
    // Appended, after a dot, to a name chosen without an extension while the
    // file type chosen has no single extension of its own (or there is no
    // list of types).
    const QString& defaultExt() const { return defaultExt_; }
    void setDefaultExt(const QString& extension) { defaultExt_ = extension; }
    // The file types offered, each as "Description (*.ext)"; the first is
    // chosen as the dialog opens. A name chosen without an extension gets
    // the extension of the type chosen.
    const QStringList& filter() const { return filter_; }
    void setFilter(const QStringList& types) { filter_ = types; }

    // Shows the dialog modally; true for OK. An existing file may be chosen
    // without a question: the caller replaces it.
    bool execute(QWidget* parent = nullptr);

    // After OK, which of the file types (from 0) the file chosen is: the
    // type whose pattern its name matches, else the type chosen in the
    // dialog. -1 without a list of types.
    int fileType() const { return fileType_; }

private:
    QString title_;
    QString fileName_;
    QString defaultExt_;
    QStringList filter_;
    int fileType_ = -1;
};

} // namespace platform
