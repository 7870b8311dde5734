#include "TextOutput.h"

#include "testing/Environment.h"
#include "testing/FailingWrites.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <QFileInfo>
#include <cerrno>
#include <fcntl.h>

#include <algorithm>
#include <chrono>
#include <climits>
#include <filesystem>
#include <future>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>
#include <vector>

namespace {

int openFdCount() {
    int n = 0;
    for ([[maybe_unused]] const auto& entry :
         std::filesystem::directory_iterator("/proc/self/fd")) {
        ++n;
    }
    return n;
}

QByteArray contents(const QString& path) {
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString();
    return file.readAll();
}

// Runs body, which must throw EInOutError; returns it.
template <typename Body> EInOutError ioErrorOf(Body body) {
    try {
        body();
    } catch (const EInOutError& e) {
        return e;
    }
    ADD_FAILURE() << "no EInOutError";
    return EInOutError(0);
}

TEST(EInOutError, WordsItsCodes) {
    const struct {
        int code;
        const char* message;
    } cases[] = {
        {2, "File not found"},
        {3, "Invalid filename"},
        {4, "Too many open files"},
        {5, "File access denied"},
        {100, "Read beyond end of file"},
        {101, "Disk full"},
        {106, "Invalid numeric input"},
        {32, "I/O error 32"},
    };
    for (const auto& c : cases) {
        const EInOutError e(c.code);
        EXPECT_EQ(e.errorCode(), c.code);
        EXPECT_STREQ(e.what(), c.message);
    }
}

// The system errors the file tests below cannot provoke.
TEST(EInOutError, MapsSystemErrors) {
    const struct {
        int err;
        int code;
        const char* message;
    } cases[] = {
        {EPERM, 5, "File access denied"},
        {EROFS, 5, "File access denied"},
        {ENFILE, 4, "Too many open files"},
        {EDQUOT, 101, "Disk full"},
        // Its number is that of a worded code, but it is no access problem.
        {EIO, EIO, "I/O error 5"},
    };
    for (const auto& c : cases) {
        const EInOutError e = EInOutError::fromErrno(c.err);
        EXPECT_EQ(e.errorCode(), c.code) << c.err;
        EXPECT_STREQ(e.what(), c.message) << c.err;
    }
}

class TextOutputFile : public testing::Test {
protected:
    QString path(const QString& name) const { return dir_.filePath(name); }

    QTemporaryDir dir_;
    TextOutput output_;
};

TEST_F(TextOutputFile, WritesLinesWithCrLfInWindows1252) {
    const int fds = openFdCount();
    output_.assignFile(path("order.txt"));
    output_.rewrite();
    output_.writeLine();
    output_.write(u"   Invoice for Corvanta® Personal Add-Ons ");
    output_.write(u"6/1/26");
    output_.writeLine();
    output_.write(u"   Name:                     Zoë Ñúñez");
    output_.writeLine();
    // Longer than the buffer, so it goes out in several pieces.
    const QString wide(300, u'x');
    output_.write(wide);
    output_.writeLine();
    output_.close();
    EXPECT_FALSE(output_.isOpen());
    EXPECT_EQ(openFdCount(), fds);

    EXPECT_EQ(contents(path("order.txt")), "\r\n"
                                           "   Invoice for Corvanta\xAE Personal Add-Ons 6/1/26\r\n"
                                           "   Name:                     Zo\xEB \xD1\xFA\xF1"
                                           "ez\r\n" +
                                               QByteArray(300, 'x') + "\r\n");
}

// The code page is the one of the character-type settings when the output
// opens; 8-bit text goes out as it is.
TEST_F(TextOutputFile, WritesInTheCodePageOfTheSettingsAtOpening) {
    {
        const platform::testing::ScopedEnvironment russian({{"LC_ALL", "ru_RU.UTF-8"}});
        EXPECT_EQ(output_.codePage().number(), 1251);
        output_.assignFile(path("order.txt"));
        output_.rewrite();
    }
    EXPECT_EQ(output_.codePage().number(), 1251);
    output_.write(u"Иван Петров, Zoë, 山");
    output_.writeBytes("\xAE\x81");
    output_.writeLine();
    output_.close();
    EXPECT_EQ(output_.codePage().number(), 1252);
    EXPECT_EQ(contents(path("order.txt")),
              "\xC8\xE2\xE0\xED \xCF\xE5\xF2\xF0\xEE\xE2, Zo?, ?\xAE\x81\r\n");
}

// The files in the test's folder, hidden ones included.
QStringList filesIn(const QString& folder) {
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System |
                                  QDir::NoDotAndDotDot);
}

void writeFile(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << path.toStdString();
    file.write(bytes);
}

// The old file stays whole until the new one is complete, then the new one
// takes its name; an output left open keeps nothing.
TEST_F(TextOutputFile, ReplacesAnExistingFileOnlyWhenComplete) {
    writeFile(path("order.txt"), QByteArray(5000, 'o'));
    ASSERT_TRUE(QFile::setPermissions(path("order.txt"),
                                      QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup));
    const QFile::Permissions permissions = QFileInfo(path("order.txt")).permissions();
    const int fds = openFdCount();
    {
        TextOutput output;
        output.assignFile(path("order.txt"));
        output.rewrite();
        output.write(QString(300, u'n'));
        output.writeLine();
        EXPECT_EQ(contents(path("order.txt")), QByteArray(5000, 'o'));
        // Left without close().
    }
    EXPECT_EQ(openFdCount(), fds);
    EXPECT_EQ(contents(path("order.txt")), QByteArray(5000, 'o'));
    EXPECT_EQ(filesIn(dir_.path()), QStringList{"order.txt"});

    output_.assignFile(path("order.txt"));
    output_.rewrite();
    output_.write(u"kept");
    output_.close();
    EXPECT_EQ(contents(path("order.txt")), "kept");
    EXPECT_EQ(filesIn(dir_.path()), QStringList{"order.txt"});
    EXPECT_EQ(QFileInfo(path("order.txt")).permissions(), permissions);
    EXPECT_EQ(openFdCount(), fds);
}

// A link is followed to the file it names, which is replaced; the link stays.
TEST_F(TextOutputFile, FollowsSymbolicLinksAndTakesLongNames) {
    ASSERT_TRUE(QDir(dir_.path()).mkdir("orders"));
    writeFile(path("orders/june.txt"), "old");
    ASSERT_TRUE(QFile::link("orders/june.txt", path("link.txt")));    // relative
    ASSERT_TRUE(QFile::link(path("link.txt"), path("linklink.txt"))); // a chain
    ASSERT_TRUE(QFile::link("orders/july.txt", path("new.txt")));     // to no file yet
    const QString longest(NAME_MAX - 4, u'n');
    const struct {
        QString written;
        QString holder;
    } cases[] = {
        {path("link.txt"), path("orders/june.txt")},
        {path("linklink.txt"), path("orders/june.txt")},
        {path("new.txt"), path("orders/july.txt")},
        {path(longest + ".txt"), path(longest + ".txt")},
    };
    for (const auto& c : cases) {
        output_.assignFile(c.written);
        output_.rewrite();
        output_.write(c.written);
        output_.close();
        EXPECT_EQ(contents(c.holder), QFile::encodeName(c.written)) << c.written.toStdString();
    }
    EXPECT_EQ(QFileInfo(path("linklink.txt")).symLinkTarget(), path("link.txt"));
    EXPECT_EQ(filesIn(path("orders")), (QStringList{"july.txt", "june.txt"}));
}

// Anything but a regular file would block the window on open (a pipe without
// a reader) or swallow the order (a device): refused before any open.
TEST_F(TextOutputFile, RefusesAnythingButARegularFileAtOnce) {
    const QString fifo = path("fifo.txt");
    ASSERT_EQ(mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    const QString socketName = path("socket.txt");
    const int listener = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const QByteArray socketPath = QFile::encodeName(socketName);
    ASSERT_LT(socketPath.size(), qsizetype(sizeof address.sun_path));
    std::copy(socketPath.begin(), socketPath.end(), address.sun_path);
    ASSERT_EQ(::bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    ASSERT_EQ(::listen(listener, 1), 0);
    ASSERT_TRUE(QFile::link(fifo, path("to-fifo.txt")));

    const QString cases[] = {fifo, path("to-fifo.txt"), socketName, "/dev/null", "/dev/full"};
    const int fds = openFdCount();
    for (const QString& name : cases) {
        output_.assignFile(name);
        auto opening =
            std::async(std::launch::async, [&] { return ioErrorOf([&] { output_.rewrite(); }); });
        if (opening.wait_for(std::chrono::seconds(1)) != std::future_status::ready) {
            ADD_FAILURE() << name.toStdString() << ": the opening still waits after a second";
            // Let a blocked opening of the pipe go on.
            const int reader = ::open(QFile::encodeName(fifo).constData(), O_RDONLY | O_NONBLOCK);
            opening.wait();
            ::close(reader);
        }
        const EInOutError e = opening.get();
        EXPECT_EQ(e.errorCode(), 5) << name.toStdString();
        EXPECT_STREQ(e.what(), "File access denied") << name.toStdString();
        output_.closeQuietly();
        EXPECT_EQ(openFdCount(), fds);
    }
    ::close(listener);
    EXPECT_EQ(filesIn(dir_.path()), (QStringList{"fifo.txt", "socket.txt", "to-fifo.txt"}));
}

TEST_F(TextOutputFile, OpeningFailuresRaiseWordedErrorsAndLeaveNothingOpen) {
    const QString tooLong = path(QString(5000, u'n'));
    const struct {
        QString fileName;
        int code;
        const char* message;
    } cases[] = {
        {path("no-such-folder/order.txt"), 3, "Invalid filename"},
        {QString(), 3, "Invalid filename"},
        {"/etc/hostname/order.txt", 3, "Invalid filename"}, // ENOTDIR
        {"/sys/order.txt", 5, "File access denied"},        // EACCES, even for root
        {dir_.path(), 5, "File access denied"},             // EISDIR
        {tooLong, ENAMETOOLONG, "I/O error 36"},            // not worded
    };
    const int fds = openFdCount();
    for (const auto& c : cases) {
        output_.assignFile(c.fileName);
        const EInOutError e = ioErrorOf([&] { output_.rewrite(); });
        EXPECT_EQ(e.errorCode(), c.code) << c.fileName.toStdString();
        EXPECT_STREQ(e.what(), c.message) << c.fileName.toStdString();
        EXPECT_FALSE(output_.isOpen());
        EXPECT_EQ(openFdCount(), fds);
    }
    EXPECT_FALSE(QFileInfo::exists(path("no-such-folder")));
}

TEST_F(TextOutputFile, TooManyOpenFiles) {
    // Once each way with handles to spare: the sanitizer build's type check
    // needs some of its own the first time it meets a class.
    output_.assignFile(path("first.txt"));
    output_.rewrite();
    output_.closeQuietly();
    output_.assignFile(path("missing/first.txt"));
    ioErrorOf([&] { output_.rewrite(); });
    rlimit saved{};
    ASSERT_EQ(getrlimit(RLIMIT_NOFILE, &saved), 0);
    rlimit low = saved;
    low.rlim_cur = static_cast<rlim_t>(openFdCount() + 8);
    ASSERT_EQ(setrlimit(RLIMIT_NOFILE, &low), 0);
    std::vector<int> fillers;
    for (int fd; (fd = ::open("/dev/null", O_RDONLY | O_CLOEXEC)) >= 0;) {
        fillers.push_back(fd);
    }

    output_.assignFile(path("order.txt"));
    const EInOutError e = ioErrorOf([&] { output_.rewrite(); });

    for (int fd : fillers) {
        ::close(fd);
    }
    setrlimit(RLIMIT_NOFILE, &saved);
    EXPECT_EQ(e.errorCode(), 4);
    EXPECT_STREQ(e.what(), "Too many open files");
    EXPECT_FALSE(output_.isOpen());
}

// A full disk (the writes into the folder refused, as the kernel refuses them
// on a full file system): the failure shows when the buffer goes out, at a
// later line or at the closing, and the old file stays as it was.
TEST_F(TextOutputFile, AFailedWriteKeepsTheOldFileAndLeavesNothingBehind) {
    const QByteArray old = "   Name:                     an earlier order\r\n";
    writeFile(path("order.txt"), old);
    const int fds = openFdCount();
    int linesWritten = 0;
    EInOutError e(0);
    {
        failingwrites::Armed full(dir_.path(), ENOSPC, 300);
        e = ioErrorOf([&] {
            TextOutputGuard guard(output_);
            output_.assignFile(path("order.txt"));
            output_.rewrite();
            for (; linesWritten < 60; ++linesWritten) {
                output_.write(u"   Name:                     Zoë Public");
                output_.writeLine();
            }
            output_.close();
        });
        EXPECT_GT(full.refused(), 0);
    }
    EXPECT_EQ(e.errorCode(), 101);
    EXPECT_STREQ(e.what(), "Disk full");
    EXPECT_GT(linesWritten, 0);
    EXPECT_LT(linesWritten, 60);
    EXPECT_FALSE(output_.isOpen());
    EXPECT_EQ(openFdCount(), fds);
    EXPECT_EQ(contents(path("order.txt")), old);
    EXPECT_EQ(filesIn(dir_.path()), QStringList{"order.txt"});

    // A document short enough for the buffer fails at the closing; a later
    // close() or write keeps nothing either.
    for (const int err : {ENOSPC, EDQUOT, EIO}) {
        failingwrites::Armed failing(dir_.path(), err);
        output_.rewrite();
        output_.write(u"short");
        output_.writeLine();
        EXPECT_EQ(ioErrorOf([&] { output_.close(); }).errorCode(),
                  EInOutError::fromErrno(err).errorCode());
        EXPECT_FALSE(output_.isOpen());
        EXPECT_EQ(openFdCount(), fds);
        EXPECT_EQ(contents(path("order.txt")), old);
        EXPECT_EQ(filesIn(dir_.path()), QStringList{"order.txt"});
    }
}

// The same on a real file system that fills up (order/tests/small_fs.sh
// provides one): the kernel's own ENOSPC, the old file kept.
TEST(TextOutputOnASmallDisk, AFullDiskKeepsTheOldFile) {
    const QString disk = qEnvironmentVariable("ORDER_SMALL_FS");
    if (disk.isEmpty()) {
        GTEST_SKIP() << "run by the orderoutput_full_disk test on a small file system of its own";
    }
    const QString order = QDir(disk).filePath("order.txt");
    const QByteArray old = "   an earlier order\r\n";
    writeFile(order, old);
    // Fill the disk to the last byte.
    const QString filler = QDir(disk).filePath("filler");
    {
        QFile file(filler);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Unbuffered));
        const QByteArray block(4096, 'f');
        while (file.write(block) > 0) {
        }
        while (file.write("f", 1) > 0) {
        }
    }
    TextOutput output;
    const EInOutError e = ioErrorOf([&] {
        TextOutputGuard guard(output);
        output.assignFile(order);
        output.rewrite();
        for (int line = 0; line < 60; ++line) {
            output.write(u"   Name:                     Zoë Public");
            output.writeLine();
        }
        output.close();
    });
    EXPECT_STREQ(e.what(), "Disk full");
    EXPECT_EQ(contents(order), old);
    EXPECT_EQ(filesIn(disk), (QStringList{"filler", "order.txt"}));
}

TEST_F(TextOutputFile, UseWhileClosedRaisesAnIoError) {
    output_.assignFile(path("order.txt"));
    EXPECT_STREQ(ioErrorOf([&] { output_.write(u"x"); }).what(), "I/O error 9");
    output_.rewrite();
    output_.close();
    EXPECT_EQ(ioErrorOf([&] { output_.writeLine(); }).errorCode(), EBADF);
    EXPECT_EQ(ioErrorOf([&] { output_.close(); }).errorCode(), EBADF);
    EXPECT_EQ(contents(path("order.txt")), "");
}

} // namespace
