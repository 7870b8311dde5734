#include "TextOutput.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <QFileInfo>
#include <cerrno>
#include <fcntl.h>

#include <filesystem>
#include <sys/resource.h>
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

TEST(Windows1252, OneBytePerCharacterAndQuestionMarksForTheRest) {
    const struct {
        QString text;
        QByteArray bytes;
    } cases[] = {
        {QStringLiteral("Corvanta® Personal"), "Corvanta\xAE Personal"},
        {QStringLiteral("Müller, Zoë, Ångström"), "M\xFCller, Zo\xEB, \xC5ngstr\xF6m"},
        {QStringLiteral("€ „quoted“ – ‰"), "\x80 \x84quoted\x93 \x96 \x89"},
        {QStringLiteral("e\u0301te\u0301"), "\xE9t\xE9"}, // decomposed accents
        {QStringLiteral("Łódź"), "?\xF3\x64?"},           // \x64: d, which would extend \xF3
        {QStringLiteral("東京 😀!"), "?? ?!"}, // one "?" for a character outside the BMP too
        {QStringLiteral("tab\there\r"), "tab\there\r"},
        {QString(), QByteArray()},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(toWindows1252(c.text), c.bytes) << c.text.toStdString();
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

TEST_F(TextOutputFile, RewriteEmptiesAnExistingFileAndTheDestructorCloses) {
    {
        QFile old(path("order.txt"));
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write(QByteArray(5000, 'o'));
    }
    const int fds = openFdCount();
    {
        TextOutput output;
        output.assignFile(path("order.txt"));
        output.rewrite();
        EXPECT_EQ(QFileInfo(path("order.txt")).size(), 0);
        output.write(u"kept");
        // Left without close(): what is buffered still reaches the file.
    }
    EXPECT_EQ(openFdCount(), fds);
    EXPECT_EQ(contents(path("order.txt")), "kept");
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

// /dev/full takes the opening and refuses the bytes: the failure shows when the
// buffer goes out, at a later line or at the closing.
TEST_F(TextOutputFile, DiskFullSurfacesWhenTheBufferGoesOut) {
    const int fds = openFdCount();
    int linesWritten = 0;
    const EInOutError e = ioErrorOf([&] {
        TextOutputGuard guard(output_);
        output_.assignFile("/dev/full");
        output_.rewrite();
        for (; linesWritten < 60; ++linesWritten) {
            output_.write(u"   Name:                     Zoë Public");
            output_.writeLine();
        }
        output_.close();
    });
    EXPECT_EQ(e.errorCode(), 101);
    EXPECT_STREQ(e.what(), "Disk full");
    EXPECT_GT(linesWritten, 0);
    EXPECT_LT(linesWritten, 60);
    EXPECT_FALSE(output_.isOpen());
    EXPECT_EQ(openFdCount(), fds);

    // A document short enough for the buffer fails at the closing.
    output_.rewrite();
    output_.write(u"short");
    output_.writeLine();
    EXPECT_EQ(ioErrorOf([&] { output_.close(); }).errorCode(), 101);
    EXPECT_FALSE(output_.isOpen());
    EXPECT_EQ(openFdCount(), fds);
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
