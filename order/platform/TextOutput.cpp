#include "TextOutput.h"

#include "Printer.h"

#include <QFile>
#include <QFontMetricsF>

#include <cerrno>
#include <fcntl.h>
#include <iconv.h>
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
    // Releases the file or the job before it throws.
    virtual void close() = 0;
};

class TextOutput::FileSink : public Sink {
public:
    explicit FileSink(const QString& fileName)
        : fd_(::open(QFile::encodeName(fileName).constData(),
                     O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666)) {
        if (fd_ < 0) {
            throw EInOutError::fromErrno(errno);
        }
        buffer_.reserve(bufferSize);
    }

    ~FileSink() override {
        if (fd_ >= 0) {
            ::close(fd_);
        }
    }

    void write(QStringView text) override { append(toWindows1252(text)); }
    void writeLine() override { append(QByteArrayLiteral("\r\n")); }

    void close() override {
        int err = flush();
        if (::close(fd_) != 0 && err == 0 && errno != EINTR) {
            err = errno;
        }
        fd_ = -1;
        if (err != 0) {
            throw EInOutError::fromErrno(err);
        }
    }

private:
    // Small, as text files have always been buffered: a failure to store shows
    // within a line or two.
    static constexpr qsizetype bufferSize = 128;

    void append(const QByteArray& bytes) {
        qsizetype done = 0;
        while (done < bytes.size()) {
            const qsizetype room = bufferSize - buffer_.size();
            const qsizetype n = std::min(room, bytes.size() - done);
            buffer_.append(bytes.constData() + done, n);
            done += n;
            if (buffer_.size() == bufferSize) {
                if (const int err = flush()) {
                    throw EInOutError::fromErrno(err);
                }
            }
        }
    }

    // Writes the buffer out; returns 0 or the errno. The buffer is emptied
    // either way: bytes that could not be stored are lost, as on any text file.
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

    int fd_;
    QByteArray buffer_;
};

class TextOutput::PrinterSink : public Sink {
public:
    explicit PrinterSink(Printer& printer) : printer_(printer) { printer_.beginDoc(); }

    ~PrinterSink() override {
        if (printer_.printing()) {
            try {
                printer_.endDoc();
            } catch (...) {
                // Left by an earlier error; that one is the one reported.
            }
        }
    }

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
    try {
        sink->close();
    } catch (...) {
        // Left by an earlier error; that one is the one reported.
    }
}

bool TextOutput::isOpen() const {
    return static_cast<bool>(sink_);
}
