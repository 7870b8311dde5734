#include "TextOutput.h"

#include "Printer.h"

#include <QFile>
#include <QFontMetricsF>
#include <QRandomGenerator>

#include <cerrno>
#include <climits>
#include <fcntl.h>
#include <iconv.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

std::string wordedMessage(int code) {
    switch (code) {
    case EInOutError::FileNotFound:
        return "File not found";
    case EInOutError::InvalidFilename:
        return "Invalid filename";
    case EInOutError::TooManyOpenFiles:
        return "Too many open files";
    case EInOutError::FileAccessDenied:
        return "File access denied";
    case EInOutError::ReadBeyondEnd:
        return "Read beyond end of file";
    case EInOutError::DiskFull:
        return "Disk full";
    case EInOutError::InvalidNumericInput:
        return "Invalid numeric input";
    default:
        return {};
    }
}

std::string unwordedMessage(int code) {
    return "I/O error " + std::to_string(code);
}

std::string messageFor(int code) {
    std::string worded = wordedMessage(code);
    return worded.empty() ? unwordedMessage(code) : worded;
}

// One conversion state per thread; iconv_open is far dearer than a conversion.
class Windows1252 {
public:
    Windows1252()
        : encoder_(iconv_open("CP1252", "UTF-8")), decoder_(iconv_open("UTF-8", "CP1252")) {}
    ~Windows1252() {
        for (iconv_t cd : {encoder_, decoder_}) {
            if (cd != noConversion()) {
                iconv_close(cd);
            }
        }
    }
    Windows1252(const Windows1252&) = delete;
    Windows1252& operator=(const Windows1252&) = delete;

    static Windows1252& forThread() {
        thread_local Windows1252 codec;
        if (!codec.valid()) {
            throw Exception("The Windows-1252 conversion is not available (iconv)");
        }
        return codec;
    }

    QByteArray encode(QStringView text) {
        // Typed text may arrive decomposed (e + combining acute); composed,
        // it fits the code page.
        const QByteArray utf8 = text.toString().normalized(QString::NormalizationForm_C).toUtf8();
        QByteArray out(utf8.size(), Qt::Uninitialized); // never longer than UTF-8
        char* in = const_cast<char*>(utf8.constData());
        size_t inLeft = static_cast<size_t>(utf8.size());
        char* to = out.data();
        size_t toLeft = static_cast<size_t>(out.size());
        iconv(encoder_, nullptr, nullptr, nullptr, nullptr);
        while (inLeft > 0) {
            if (iconv(encoder_, &in, &inLeft, &to, &toLeft) != static_cast<size_t>(-1)) {
                break;
            }
            // EILSEQ: a character the code page lacks; the input is valid UTF-8,
            // so skip exactly that one character.
            *to++ = '?';
            --toLeft;
            const size_t length = utf8SequenceLength(static_cast<unsigned char>(*in));
            const size_t skip = length < inLeft ? length : inLeft;
            in += skip;
            inLeft -= skip;
        }
        out.truncate(static_cast<qsizetype>(to - out.data()));
        return out;
    }

    QString decode(const QByteArray& bytes) {
        QByteArray out(bytes.size() * 3, Qt::Uninitialized); // at most 3 UTF-8 bytes each
        char* in = const_cast<char*>(bytes.constData());
        size_t inLeft = static_cast<size_t>(bytes.size());
        char* to = out.data();
        size_t toLeft = static_cast<size_t>(out.size());
        iconv(decoder_, nullptr, nullptr, nullptr, nullptr);
        // Only bytes from encode() arrive here, all of them defined in the code page.
        iconv(decoder_, &in, &inLeft, &to, &toLeft);
        out.truncate(static_cast<qsizetype>(to - out.data()));
        return QString::fromUtf8(out);
    }

private:
    static iconv_t noConversion() { return reinterpret_cast<iconv_t>(-1); }
    bool valid() const { return encoder_ != noConversion() && decoder_ != noConversion(); }

    static size_t utf8SequenceLength(unsigned char lead) {
        if (lead >= 0xF0) {
            return 4;
        }
        if (lead >= 0xE0) {
            return 3;
        }
        if (lead >= 0xC0) {
            return 2;
        }
        return 1;
    }

    iconv_t encoder_;
    iconv_t decoder_;
};

} // namespace

EInOutError::EInOutError(int code, std::string message)
    : Exception(std::move(message)), code_(code) {}

EInOutError::EInOutError(int code) : EInOutError(code, messageFor(code)) {}

EInOutError EInOutError::fromErrno(int err) {
    switch (err) {
    case ENOENT:
    case ENOTDIR:
        return EInOutError(InvalidFilename);
    case EACCES:
    case EPERM:
    case EROFS:
    case EISDIR:
        return EInOutError(FileAccessDenied);
    case EMFILE:
    case ENFILE:
        return EInOutError(TooManyOpenFiles);
    case ENOSPC:
    case EDQUOT:
        return EInOutError(DiskFull);
    default:
        return EInOutError(err, unwordedMessage(err));
    }
}

QByteArray toWindows1252(QStringView text) {
    return Windows1252::forThread().encode(text);
}

class TextOutput::Sink {
public:
    virtual ~Sink() = default;
    virtual void write(QStringView text) = 0;
    virtual void writeLine() = 0;
    // Keeps the output (the file takes its name, the job goes to the
    // printer); releases the file or the job before it throws.
    virtual void close() = 0;
    // Ends without keeping anything, without throwing.
    virtual void abort() noexcept = 0;
};

// Writes a new file beside the target and gives it the target's name only
// once everything is stored, so a failed save leaves the old file as it was.
// Only a regular file (or a new name) is written: a pipe, a device or a socket
// would block the window on open or take the order somewhere else.
class TextOutput::FileSink : public Sink {
public:
    explicit FileSink(const QString& fileName) {
        QByteArray target = QFile::encodeName(fileName);
        if (target.isEmpty()) {
            throw EInOutError::fromErrno(ENOENT);
        }
        struct stat existing = {};
        const bool exists = followLinks(target, existing);
        if (exists && !S_ISREG(existing.st_mode)) {
            throw EInOutError::fromErrno(S_ISDIR(existing.st_mode) ? EISDIR : EACCES);
        }
        target_ = target;
        createTemporary();
        if (exists) {
            // The new file takes the old one's place: keep its permissions and,
            // where allowed, its owner.
            if (::fchmod(fd_, existing.st_mode & 07777) != 0) {
                const int err = errno;
                discard();
                throw EInOutError::fromErrno(err);
            }
            if (existing.st_uid != ::geteuid() || existing.st_gid != ::getegid()) {
                [[maybe_unused]] const int ignored =
                    ::fchown(fd_, existing.st_uid, existing.st_gid);
            }
        }
        buffer_.reserve(bufferSize);
    }

    ~FileSink() override { discard(); }

    void write(QStringView text) override { append(toWindows1252(text)); }
    void writeLine() override { append(QByteArrayLiteral("\r\n")); }

    void close() override {
        int err = failed_ != 0 ? failed_ : flush();
        if (err == 0 && ::fsync(fd_) != 0) {
            err = errno;
        }
        if (::close(fd_) != 0 && err == 0 && errno != EINTR) {
            err = errno;
        }
        fd_ = -1;
        if (err == 0 && ::rename(temporary_.constData(), target_.constData()) != 0) {
            err = errno;
        }
        if (err != 0) {
            discard();
            throw EInOutError::fromErrno(err);
        }
        temporary_.clear();
    }

    void abort() noexcept override { discard(); }

private:
    // Small, as text files have always been buffered: a failure to store shows
    // within a line or two.
    static constexpr qsizetype bufferSize = 128;
    // As the kernel counts symbolic links in one lookup.
    static constexpr int maxLinks = 40;

    // Follows symbolic links in `path` to the file they name, which may not
    // exist yet. Returns whether it exists (its status in `status`).
    static bool followLinks(QByteArray& path, struct stat& status) {
        for (int links = 0;; ++links) {
            if (::lstat(path.constData(), &status) != 0) {
                if (errno == ENOENT) {
                    return false;
                }
                throw EInOutError::fromErrno(errno);
            }
            if (!S_ISLNK(status.st_mode)) {
                return true;
            }
            if (links == maxLinks) {
                throw EInOutError::fromErrno(ELOOP);
            }
            QByteArray link(PATH_MAX, Qt::Uninitialized);
            const ssize_t n = ::readlink(path.constData(), link.data(), PATH_MAX);
            if (n < 0 || n == PATH_MAX) {
                throw EInOutError::fromErrno(n < 0 ? errno : ENAMETOOLONG);
            }
            link.truncate(n);
            if (!link.startsWith('/')) {
                link.prepend(folderOf(path));
            }
            path = link;
        }
    }

    // The folder part of a path, with its slash; empty for a bare name.
    static QByteArray folderOf(const QByteArray& path) {
        return path.left(path.lastIndexOf('/') + 1);
    }

    // A new file beside the target: ".<name>.<random>", within the length a
    // name may have.
    void createTemporary() {
        const QByteArray folder = folderOf(target_);
        const QByteArray name = target_.mid(folder.size()).left(NAME_MAX - 16);
        static constexpr char letters[] = "abcdefghijklmnopqrstuvwxyz0123456789";
        for (int attempt = 0; attempt < 100; ++attempt) {
            QByteArray suffix(8, Qt::Uninitialized);
            for (char& c : suffix) {
                c = letters[QRandomGenerator::global()->bounded(int(sizeof letters - 1))];
            }
            temporary_ = folder + '.' + name + '.' + suffix;
            fd_ = ::open(temporary_.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
            if (fd_ >= 0) {
                return;
            }
            if (errno != EEXIST) {
                const int err = errno;
                temporary_.clear();
                throw EInOutError::fromErrno(err);
            }
        }
        temporary_.clear();
        throw EInOutError::fromErrno(EEXIST);
    }

    // Drops what was written so far; the target stays as it was.
    void discard() noexcept {
        if (fd_ >= 0) {
            ::close(fd_);
            fd_ = -1;
        }
        if (!temporary_.isEmpty()) {
            ::unlink(temporary_.constData());
            temporary_.clear();
        }
    }

    void append(const QByteArray& bytes) {
        if (failed_ != 0) {
            throw EInOutError::fromErrno(failed_);
        }
        qsizetype done = 0;
        while (done < bytes.size()) {
            const qsizetype room = bufferSize - buffer_.size();
            const qsizetype n = std::min(room, bytes.size() - done);
            buffer_.append(bytes.constData() + done, n);
            done += n;
            if (buffer_.size() == bufferSize) {
                if (const int err = flush()) {
                    // The file is incomplete from here on: it is never kept.
                    failed_ = err;
                    throw EInOutError::fromErrno(err);
                }
            }
        }
    }

    // Writes the buffer out; returns 0 or the errno. The buffer is emptied
    // either way.
    int flush() {
        const char* data = buffer_.constData();
        size_t left = static_cast<size_t>(buffer_.size());
        int err = 0;
        while (left > 0) {
            const ssize_t n = ::write(fd_, data, left);
            if (n < 0) {
                if (errno == EINTR) {
                    continue;
                }
                err = errno;
                break;
            }
            if (n == 0) {
                err = EIO;
                break;
            }
            data += n;
            left -= static_cast<size_t>(n);
        }
        buffer_.clear();
        return err;
    }

    QByteArray target_;
    QByteArray temporary_;
    int fd_ = -1;
    int failed_ = 0;
    QByteArray buffer_;
};

class TextOutput::PrinterSink : public Sink {
public:
    explicit PrinterSink(Printer& printer) : printer_(printer) { printer_.beginDoc(); }

    ~PrinterSink() override { abort(); }

    // The printout shows what the file would hold: characters outside the
    // code page print as "?".
    void write(QStringView text) override {
        Windows1252& codec = Windows1252::forThread();
        line_ += codec.decode(codec.encode(text));
    }

    void writeLine() override {
        printLine(line_);
        line_.clear();
    }

    void close() override {
        if (!line_.isEmpty()) {
            writeLine();
        }
        printer_.endDoc();
    }

    // A document cut short by an error is not printed.
    void abort() noexcept override { printer_.abortDoc(); }

private:
    // One document line: from the left margin, continued on the next printed
    // line where the page is too narrow, on a new page where it is full.
    void printLine(const QString& line) {
        QPainter& canvas = printer_.canvas();
        canvas.setFont(printer_.canvasFont().toQFont());
        const QFontMetricsF metrics(canvas.font(), canvas.device());
        const QRectF page = printer_.pageRect();
        QString rest = line;
        do {
            const qsizetype n = fitting(metrics, rest, page.width());
            if (y_ > 0 && y_ + metrics.lineSpacing() > page.height()) {
                printer_.newPage();
                y_ = 0;
            }
            canvas.drawText(QPointF(0, y_ + metrics.ascent()), rest.left(n));
            y_ += metrics.lineSpacing();
            rest.remove(0, n);
            // A continuation of blanks alone (the filling of a field line)
            // would only print as an empty line.
        } while (!rest.trimmed().isEmpty());
    }

    // How many leading characters of text fit the width; at least one.
    static qsizetype fitting(const QFontMetricsF& metrics, const QString& text, qreal width) {
        if (metrics.horizontalAdvance(text) <= width) {
            return text.size();
        }
        qsizetype fits = 1;
        qsizetype tooMany = text.size();
        while (tooMany - fits > 1) {
            const qsizetype mid = fits + (tooMany - fits) / 2;
            if (metrics.horizontalAdvance(text.left(mid)) <= width) {
                fits = mid;
            } else {
                tooMany = mid;
            }
        }
        return fits;
    }

    Printer& printer_;
    QString line_;
    qreal y_ = 0;
};

TextOutput::TextOutput() = default;

TextOutput::~TextOutput() {
    closeQuietly();
}

void TextOutput::assignFile(const QString& fileName) {
    closeQuietly();
    fileName_ = fileName;
    printer_ = nullptr;
}

void TextOutput::assignPrinter(Printer& printer) {
    closeQuietly();
    fileName_.clear();
    printer_ = &printer;
}

void TextOutput::rewrite() {
    closeQuietly();
    if (printer_ != nullptr) {
        sink_ = std::make_unique<PrinterSink>(*printer_);
    } else {
        sink_ = std::make_unique<FileSink>(fileName_);
    }
}

void TextOutput::write(QStringView text) {
    if (!sink_) {
        throw EInOutError::fromErrno(EBADF);
    }
    sink_->write(text);
}

void TextOutput::writeLine() {
    if (!sink_) {
        throw EInOutError::fromErrno(EBADF);
    }
    sink_->writeLine();
}

void TextOutput::close() {
    if (!sink_) {
        throw EInOutError::fromErrno(EBADF);
    }
    // Closed from here on, whether or not the closing succeeds.
    const std::unique_ptr<Sink> sink = std::move(sink_);
    sink->close();
}

void TextOutput::closeQuietly() noexcept {
    if (!sink_) {
        return;
    }
    const std::unique_ptr<Sink> sink = std::move(sink_);
    sink->abort();
}

bool TextOutput::isOpen() const {
    return static_cast<bool>(sink_);
}
