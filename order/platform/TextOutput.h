// The order output: a text output bound to a file or to the printer, written
// a string and a line at a time in the system's ANSI code page with CR LF
// line ends.
#pragma once

#include "CodePage.h"
#include "InOutError.h"

#include <QByteArrayView>
#include <QString>
#include <QStringView>

#include <memory>

class Printer;

namespace orderoutput::detail {
class Sink;
}

class TextOutput {
public:
    TextOutput();
    // Closes without keeping, as closeQuietly() does.
    ~TextOutput();
    TextOutput(const TextOutput&) = delete;
    TextOutput& operator=(const TextOutput&) = delete;

    // Binding closes an output still open first, without keeping it.
    void assignFile(const QString& fileName);
    void assignPrinter(Printer& printer);
    // A file that takes the document as the printer would print it: the
    // pages of a print job on the printer's canvas font, kept as a PDF
    // instead of printed, on the current printer's page layout or the page
    // size the print dialog holds for print to file. Saved as a text file is
    // (below), with the same errors; needs no printer.
    void assignPdfFile(Printer& printer, const QString& fileName);

    // Whether a new file is readable and writable by its owner only (mode
    // 0600), for a document that others must not read; otherwise 0666 less
    // the umask. A replaced file keeps its permissions either way. Taken at
    // rewrite(); stays until changed.
    void setOwnerOnly(bool ownerOnly) { ownerOnly_ = ownerOnly; }
    bool ownerOnly() const { return ownerOnly_; }

    // Opens for writing, in the code page of the character-type settings as
    // they are now (see systemAnsiCodePage). A file is written beside its
    // target and takes the target's name at close(), so an existing file
    // stays as it was until then; only a regular file may be replaced
    // (anything else is refused with FileAccessDenied before anything is
    // opened). On the printer a print job begins on the current printer; for
    // a PDF file the file is opened first, then the job begins.
    void rewrite();
    // Text in the output's code page: one "?" for each character it lacks.
    void write(QStringView text);
    // 8-bit text as it is, in whatever code page.
    void writeBytes(QByteArrayView bytes);
    // Ends the line: CR LF in a file, the next printed line on the printer.
    void writeLine();
    // Stores the file and gives it its name, or hands the print job to the
    // printer. On failure nothing is kept and the old file is untouched.
    void close();
    // Closes without keeping anything: the file's old contents stay, the
    // print job is dropped. For paths that leave because of an error, and for
    // an output left open.
    void closeQuietly() noexcept;
    bool isOpen() const;

    // The code page the output writes in: chosen when it opens, and until
    // then the system's as it is now.
    platform::CodePage codePage() const;

    // Every operation throws EInOutError on failure (EPrinter for a print job
    // that cannot begin). Writes to a file are buffered, so a failure to store
    // them may surface at a later line or at the closing.

private:
    QString fileName_;
    Printer* printer_ = nullptr;
    bool pdf_ = false; // the printer's pages into the file
    bool ownerOnly_ = false;
    std::unique_ptr<orderoutput::detail::Sink> sink_;
    platform::CodePage codePage_{1252};
};

// Closes the output without keeping it when the scope is left before
// close(), also by an exception, so nothing stays open after a failed write.
class TextOutputGuard {
public:
    explicit TextOutputGuard(TextOutput& output) : output_(output) {}
    ~TextOutputGuard() { output_.closeQuietly(); }
    TextOutputGuard(const TextOutputGuard&) = delete;
    TextOutputGuard& operator=(const TextOutputGuard&) = delete;

private:
    TextOutput& output_;
};
