// The order output: a text output bound to a file or to the printer, written
// a string and a line at a time in Windows-1252 with CR LF line ends.
#pragma once

#include "Exception.h"

#include <QByteArray>
#include <QString>
#include <QStringView>

#include <memory>
#include <string>

class Printer;

// A failed operation on the order output. The code is one of the worded
// codes below, or the system's errno for anything else ("I/O error %d").
class EInOutError : public Exception {
public:
    enum : int {
        FileNotFound = 2,
        InvalidFilename = 3,
        TooManyOpenFiles = 4,
        FileAccessDenied = 5,
        ReadBeyondEnd = 100,
        DiskFull = 101,
        InvalidNumericInput = 106,
    };

    // The error of a worded code; any other code reads "I/O error <code>".
    explicit EInOutError(int code);
    // The error of a failed system call. An errno without a worded code keeps
    // its own number and reads "I/O error <errno>", even where that number
    // coincides with a worded code (EIO is 5).
    static EInOutError fromErrno(int err);

    int errorCode() const noexcept { return code_; }

private:
    EInOutError(int code, std::string message);

    int code_;
};

// Text as it goes out: Windows-1252 bytes, one "?" for each character that
// code page cannot hold.
QByteArray toWindows1252(QStringView text);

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

    // Opens for writing. A file is written beside its target and takes the
    // target's name at close(), so an existing file stays as it was until
    // then; only a regular file may be replaced (anything else is refused
    // with FileAccessDenied before anything is opened). On the printer a
    // print job begins on the current printer.
    void rewrite();
    void write(QStringView text);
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

    // Every operation throws EInOutError on failure (EPrinter for a print job
    // that cannot begin). Writes to a file are buffered, so a failure to store
    // them may surface at a later line or at the closing.

private:
    class Sink;
    class FileSink;
    class PrinterSink;

    QString fileName_;
    Printer* printer_ = nullptr;
    std::unique_ptr<Sink> sink_;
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
