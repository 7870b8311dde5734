/*
 * Test helpers for the private print scheduler: run a command-line tool, wait for a job's PDF in
 * CUPS_PDF_OUT, and add a queue that shares the device of the CUPS_PDF_QUEUE queue.
 */
#include "CupsPdf.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QProcess>
#include <QThread>

#include <gtest/gtest.h>

namespace cupspdf {

QString run(const QString& program, const QStringList& args) {
    QProcess p;
    p.start(program, args);
    // These checks do not stop the test, so whatever output there is still comes back.
    EXPECT_TRUE(p.waitForFinished(30000)) << program.toStdString();
    EXPECT_EQ(p.exitCode(), 0) << program.toStdString() << ": "
                               << p.readAllStandardError().toStdString();
    return QString::fromUtf8(p.readAllStandardOutput());
}

QString waitForPdf(const QString& title) {
    const QDir out(qEnvironmentVariable("CUPS_PDF_OUT"));
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < 90000) {
        for (const QString& name : out.entryList({"*.pdf"}, QDir::Files)) {
            // The first file in the listing whose name holds the title, in any case, is taken.
            if (name.contains(title, Qt::CaseInsensitive)) {
                return out.filePath(name);
            }
        }
        QThread::msleep(50);
    }
    ADD_FAILURE() << "no PDF of the job " << title.toStdString() << " in "
                  << out.path().toStdString();
    return {};
}

QString server() {
    return qEnvironmentVariable("CUPS_SERVER");
}

ExtraQueue::ExtraQueue() {
    static int count = 0;
    // The pid and a per-process count keep names apart: process 4321's second queue is
    // orderextra4321x2.
    name_ = QStringLiteral("orderextra%1x%2").arg(QCoreApplication::applicationPid()).arg(++count);
    const QString device =
        run("lpstat", {"-h", server(), "-v", qEnvironmentVariable("CUPS_PDF_QUEUE")});
    // lpstat -v answers "device for QUEUE: URI", so the URI is everything after the first ": ".
    const QString uri = device.section(QStringLiteral(": "), 1).trimmed();
    run("lpadmin", {"-h", server(), "-p", name_, "-E", "-v", uri});
}

ExtraQueue::~ExtraQueue() {
    QProcess remove;
    // This calls QProcess directly rather than run(), so removing a queue the test already deleted
    // fails nothing.
    remove.start("lpadmin", {"-h", server(), "-x", name_});
    remove.waitForFinished(30000);
}

} // namespace cupspdf
