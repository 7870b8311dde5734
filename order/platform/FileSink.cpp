#include "FileSink.h"

#include "InOutError.h"

#include <QFile>
#include <QRandomGenerator>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace orderoutput::detail {

namespace {

// A temporary file beside the target, renamed into its place at close().
class FileSink : public Sink {
public:
    FileSink(const QString& fileName, bool ownerOnly) {
        QByteArray target = QFile::encodeName(fileName);
        if (target.isEmpty()) {
            throw EInOutError::fromErrno(ENOENT);
        }
        struct stat existing = {};
        replacing_ = followLinks(target, existing);
        if (replacing_ && !S_ISREG(existing.st_mode)) {
            throw EInOutError::fromErrno(S_ISDIR(existing.st_mode) ? EISDIR : EACCES);
        }
        target_ = target;
        old_ = existing;
        // Private from its creation on when the order is, or when the old
        // file's permissions (taken at the end) may be narrower than the umask's.
        createTemporary(ownerOnly || replacing_ ? 0600 : 0666);
        buffer_.reserve(bufferSize);
    }

    ~FileSink() override { discard(); }

    void write(QByteArrayView bytes) override { append(bytes); }
    void writeLine() override { append(QByteArrayLiteral("\r\n")); }

    void close() override {
        int err = failed_ != 0 ? failed_ : flush();
        if (err == 0 && replacing_) {
            err = takeOldOwnerAndPermissions();
        }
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

    // The new file takes the old one's place: it keeps its permissions and,
    // where allowed, its owner. Returns 0 or the errno.
    int takeOldOwnerAndPermissions() {
        if (old_.st_uid != ::geteuid() || old_.st_gid != ::getegid()) {
            [[maybe_unused]] const int ignored = ::fchown(fd_, old_.st_uid, old_.st_gid);
        }
        return ::fchmod(fd_, old_.st_mode & 07777) == 0 ? 0 : errno;
    }

    // A new file beside the target: ".<name>.<random>", within the length a
    // name may have, created with `mode` (less the umask).
    void createTemporary(mode_t mode) {
        const QByteArray folder = folderOf(target_);
        const QByteArray name = target_.mid(folder.size()).left(NAME_MAX - 16);
        static constexpr char letters[] = "abcdefghijklmnopqrstuvwxyz0123456789";
        for (int attempt = 0; attempt < 100; ++attempt) {
            QByteArray suffix(8, Qt::Uninitialized);
            for (char& c : suffix) {
                c = letters[QRandomGenerator::global()->bounded(int(sizeof letters - 1))];
            }
            temporary_ = folder + '.' + name + '.' + suffix;
            fd_ = ::open(temporary_.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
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

    void append(QByteArrayView bytes) {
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
    bool replacing_ = false;
    struct stat old_ = {}; // the file replaced
    QByteArray temporary_;
    int fd_ = -1;
    int failed_ = 0;
    QByteArray buffer_;
};

} // namespace

std::unique_ptr<Sink> openFile(const QString& fileName, bool ownerOnly) {
    return std::make_unique<FileSink>(fileName, ownerOnly);
}

} // namespace orderoutput::detail
