// The order output kept as a PDF file (the pages of a print job, saved as a
// text file is) and the permissions of the files the output saves. Needs no
// printer and no print scheduler.
#include "Printer.h"
#include "TextOutput.h"
#include "testing/CupsPdf.h"
#include "testing/Environment.h"
#include "testing/FailingWrites.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPageSize>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cerrno>
#include <functional>
#include <sys/stat.h>

namespace {

using cupspdf::run;

// Print to file as the dialog leaves it, on a page size of its own.
void chooseFile(Printer& printer, QPageSize::PageSizeId size) {
    QPrinter& chosen = printer.forDialog();
    chosen.setOutputFormat(QPrinter::PdfFormat);
    chosen.setPageSize(QPageSize(size));
    printer.dialogAccepted();
}

// Opens the output on `name` as text or as a PDF; on a PDF the font is set
// as "Print form" sets it once the job has begun.
void open(TextOutput& output, Printer& printer, const QString& name, bool pdf) {
    if (pdf) {
        output.assignPdfFile(printer, name);
    } else {
        output.assignFile(name);
    }
    output.rewrite();
    if (pdf) {
        CanvasFont& font = printer.canvasFont();
        font.setName("Courier");
        font.setSize(12);
        font.setPitch(FontPitch::Fixed);
    }
}

void writeLines(TextOutput& output, const QStringList& lines) {
    for (const QString& line : lines) {
        output.write(line);
        output.writeLine();
    }
}

QStringList filesIn(const QString& folder) {
    return QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name);
}

mode_t modeOf(const QString& path) {
    struct stat status = {};
    EXPECT_EQ(::stat(QFile::encodeName(path).constData(), &status), 0) << path.toStdString();
    return status.st_mode & 07777;
}

QByteArray contents(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

class ScopedUmask {
public:
    explicit ScopedUmask(mode_t mask) : previous_(::umask(mask)) {}
    ~ScopedUmask() { ::umask(previous_); }
    ScopedUmask(const ScopedUmask&) = delete;
    ScopedUmask& operator=(const ScopedUmask&) = delete;

private:
    mode_t previous_;
};

TEST(PdfFile, HoldsEachLineInCourier12OnThePageSizeOfTheDialogAndGoesOnToNewPages) {
    QTemporaryDir folder;
    Printer printer;
    chooseFile(printer, QPageSize::A5);
    QStringList document = {"   Invoice for Corvanta Personal Add-Ons 6/1/26", "",
                            "   Name:                     Jane Q. Public"};
    for (int i = 1; i <= 60; ++i) {
        document << QStringLiteral("   Line %1 of the order").arg(i, 2, 10, QChar(u'0'));
    }
    const QString pdf = folder.filePath("order.pdf");
    TextOutput output;
    open(output, printer, pdf, true);
    writeLines(output, document);
    output.close();
    EXPECT_EQ(filesIn(folder.path()), QStringList{"order.pdf"});

    const QString info = run("pdfinfo", {pdf});
    EXPECT_TRUE(info.contains(QRegularExpression("Page size:\\s+420 x 595 pts \\(A5\\)")))
        << info.toStdString();
    const int pages = QRegularExpression("Pages:\\s+(\\d+)").match(info).captured(1).toInt();
    EXPECT_GE(pages, 2);
    // Every line, in order, one printed line each.
    QStringList lines;
    for (const QString& line :
         run("pdftotext", {"-layout", pdf, "-"}).split(QRegularExpression("[\\n\\f]+"))) {
        if (!line.trimmed().isEmpty()) {
            lines << line.simplified();
        }
    }
    QStringList expected;
    for (const QString& line : document) {
        if (!line.trimmed().isEmpty()) {
            expected << line.simplified();
        }
    }
    EXPECT_EQ(lines, expected);
    const QString fonts = run("pdffonts", {pdf});
    EXPECT_TRUE(fonts.contains(QRegularExpression("Courier|NimbusMono|LiberationMono")))
        << fonts.toStdString();
    // 12 points of a face whose every character advances 0.6 em.
    static const QRegularExpression word(
        R"re(<word xMin="([\d.]+)" yMin="[\d.]+" xMax="([\d.]+)" yMax="[\d.]+">(Invoice|Corvanta|Public)</word>)re");
    int measured = 0;
    for (auto m = word.globalMatch(run("pdftotext", {"-bbox", pdf, "-"})); m.hasNext();
         ++measured) {
        const auto w = m.next();
        EXPECT_NEAR((w.captured(2).toDouble() - w.captured(1).toDouble()) /
                        static_cast<double>(w.captured(3).size()),
                    7.2, 0.05)
            << w.captured(3).toStdString();
    }
    EXPECT_EQ(measured, 3);
}

// As a text file is saved: a name that cannot be written is refused before
// anything is drawn, and a failed save keeps the old file and leaves nothing.
TEST(PdfFile, IsSavedAsSafelyAsText) {
    QTemporaryDir folder;
    const auto path = [&folder](const char* name) { return folder.filePath(name); };
    Printer printer;
    chooseFile(printer, QPageSize::Letter);
    TextOutput output;
    ASSERT_EQ(::mkfifo(QFile::encodeName(path("pipe.pdf")).constData(), 0600), 0);
    const struct {
        QString name;
        const char* message;
    } refused[] = {{path("pipe.pdf"), "File access denied"},
                   {path("missing/order.pdf"), "Invalid filename"}};
    for (const auto& r : refused) {
        try {
            open(output, printer, r.name, true);
            ADD_FAILURE() << "opened " << r.name.toStdString();
        } catch (const EInOutError& e) {
            EXPECT_STREQ(e.what(), r.message);
        }
        EXPECT_FALSE(output.isOpen());
        EXPECT_FALSE(printer.printing());
    }
    ASSERT_TRUE(QFile::remove(path("pipe.pdf")));

    QFile old(path("order.pdf"));
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.write("an earlier order");
    old.close();
    for (const int err : {ENOSPC, EIO}) {
        failingwrites::Armed full(folder.path(), err, 1000);
        try {
            TextOutputGuard guard(output);
            open(output, printer, path("order.pdf"), true);
            writeLines(output, {"   Name:                     Jane Q. Public"});
            output.close();
            ADD_FAILURE() << "saved on a failing disk";
        } catch (const EInOutError& e) {
            EXPECT_EQ(e.errorCode(), EInOutError::fromErrno(err).errorCode());
        }
        EXPECT_GT(full.refused(), 0);
        EXPECT_FALSE(output.isOpen());
        EXPECT_FALSE(printer.printing());
        EXPECT_EQ(contents(path("order.pdf")), "an earlier order");
        EXPECT_EQ(filesIn(folder.path()), QStringList{"order.pdf"});
    }
}

// A new file of an order with card data is its owner's alone, and so is
// every file that holds the order while it is written (the file beside the
// target, and the PDF job); a replaced file keeps its permissions.
TEST(SavedFileModes, NewFilesByTheirDataReplacedOnesAsTheyWere) {
    const ScopedUmask umask(022);
    QTemporaryDir folder;
    // The PDF job's own file goes where the temporary files go.
    const QByteArray jobs = QFile::encodeName(folder.filePath("jobs"));
    ASSERT_TRUE(QDir().mkpath(folder.filePath("jobs")));
    const platform::testing::ScopedEnvironment tmp({{"TMPDIR", jobs.constData()}});
    Printer printer;
    chooseFile(printer, QPageSize::A4);
    const struct {
        const char* name;
        bool pdf;
        bool ownerOnly;
        mode_t old; // 0: a new file
        mode_t whileWritten;
        mode_t saved;
    } cases[] = {
        {"card.txt", false, true, 0, 0600, 0600},      {"card.pdf", true, true, 0, 0600, 0600},
        {"cash.txt", false, false, 0, 0644, 0644},     {"cash.pdf", true, false, 0, 0644, 0644},
        {"kept.txt", false, true, 0640, 0600, 0640},   {"kept.pdf", true, true, 0640, 0600, 0640},
        {"keptc.txt", false, false, 0640, 0600, 0640}, {"open.pdf", true, true, 0666, 0600, 0666},
    };
    for (const auto& c : cases) {
        const QString target = folder.filePath(c.name);
        if (c.old != 0) {
            QFile old(target);
            ASSERT_TRUE(old.open(QIODevice::WriteOnly));
            old.close();
            ASSERT_EQ(::chmod(QFile::encodeName(target).constData(), c.old), 0);
        }
        TextOutput output;
        output.setOwnerOnly(c.ownerOnly);
        open(output, printer, target, c.pdf);
        writeLines(output, {"   Card number:              4111 1111 1111 1111"});
        // While written: the file beside the target, and the job's PDF.
        QStringList written;
        for (const QString& name : filesIn(folder.path())) {
            if (name.startsWith('.')) {
                written << name;
                EXPECT_EQ(modeOf(folder.filePath(name)), c.whileWritten) << c.name;
            }
        }
        EXPECT_EQ(written.size(), 1) << c.name;
        const QStringList job = filesIn(folder.filePath("jobs"));
        EXPECT_EQ(job.size(), c.pdf ? 1 : 0) << c.name;
        for (const QString& name : job) {
            EXPECT_EQ(modeOf(folder.filePath("jobs/" + name)), 0600) << c.name;
        }
        output.close();
        EXPECT_EQ(modeOf(target), c.saved) << c.name;
        EXPECT_TRUE(filesIn(folder.filePath("jobs")).isEmpty()) << c.name;
    }
}

} // namespace
