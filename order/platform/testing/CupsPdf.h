// For tests that print through the private PDF queue of
// scripts/lib/cups.sh and read the jobs back.
#pragma once

#include <QString>
#include <QStringList>

#include <gtest/gtest.h>

// Skips a test that needs the private scheduler when it is not running.
#define REQUIRE_PRINT_SCHEDULER()                                                                  \
    if (qEnvironmentVariableIsEmpty("CUPS_SERVER") || qEnvironmentVariableIsEmpty("CUPS_PDF_OUT")) \
    GTEST_SKIP() << "needs the private print scheduler: CUPS_SERVER and CUPS_PDF_OUT are not "     \
                    "set (scripts/test.sh sets them)"

namespace cupspdf {

// Runs a tool (pdftotext, pdffonts, pdfinfo) and returns its output; a
// failure to run it fails the test.
QString run(const QString& program, const QStringList& args);

// The PDF of the job with this title, as the queue keeps it, waiting for it to
// land in CUPS_PDF_OUT (where it appears only once complete, under a name
// that holds the title among other things). Empty, and a failed test, after
// 90 seconds.
QString waitForPdf(const QString& title);

// The private scheduler's socket (CUPS_SERVER), for its command-line tools.
QString server();

// A queue of its own on the private scheduler, printing where the default
// queue prints, for a test to refuse or delete; removed at the end of the
// scope if still there.
class ExtraQueue {
public:
    ExtraQueue();
    ~ExtraQueue();
    ExtraQueue(const ExtraQueue&) = delete;
    ExtraQueue& operator=(const ExtraQueue&) = delete;

    const QString& name() const { return name_; }

private:
    QString name_;
};

} // namespace cupspdf
