#include "Printer.h"
#include "TextOutput.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QProcess>
#include <QThread>

#include <gtest/gtest.h>

#include <iostream>

namespace {

bool haveScheduler() {
    return !qEnvironmentVariableIsEmpty("CUPS_SERVER") &&
           !qEnvironmentVariableIsEmpty("CUPS_PDF_OUT");
}

#define REQUIRE_SCHEDULER()                                                                        \
    if (!haveScheduler())                                                                          \
    GTEST_SKIP() << "needs the private print scheduler (CUPS_SERVER and CUPS_PDF_OUT are set by "  \
                    "scripts/test.sh)"

QString run(const QString& program, const QStringList& args) {
    QProcess p;
    p.start(program, args);
    EXPECT_TRUE(p.waitForFinished(30000)) << program.toStdString();
    EXPECT_EQ(p.exitCode(), 0) << program.toStdString() << ": " << p.readAllStandardError().toStdString();
    return QString::fromUtf8(p.readAllStandardOutput());
}

QString uniqueTitle(const char* what) {
    static int n = 0;
    return QStringLiteral("ordertest%1%2x%3").arg(what).arg(QCoreApplication::applicationPid()).arg(++n);
}

// cups-pdf moves each job's PDF into CUPS_PDF_OUT once it is complete.
QString waitForPdf(const QString& title) {
    const QDir out(qEnvironmentVariable("CUPS_PDF_OUT"));
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < 120000) {
        for (const QString& name : out.entryList({"*.pdf"}, QDir::Files)) {
            if (name.contains(title, Qt::CaseInsensitive)) {
                return out.filePath(name);
            }
        }
        QThread::msleep(100);
    }
    ADD_FAILURE() << "no PDF for the job " << title.toStdString();
    return {};
}

QString printDocument(Printer& printer, const QStringList& lines, const QString& title) {
    printer.qprinter().setDocName(title);
    TextOutput output;
    output.assignPrinter(printer);
    output.rewrite();
    printer.canvasFont().setName("Courier");
    printer.canvasFont().setSize(12);
    printer.canvasFont().setPitch(FontPitch::Fixed);
    for (const QString& line : lines) {
        output.write(line);
        output.writeLine();
    }
    output.close();
    return waitForPdf(title);
}

TEST(PrinterOutput, Explore) {
    REQUIRE_SCHEDULER();
    Printer printer;
    const QString pdf = printDocument(printer, {"", "   Invoice for Corvanta® Personal Add-Ons 6/1/26", "", "   Name:                     Zoë Public                              ", "   Company:                                                          ", "MMMMM iiiii", QString(150, u'w')}, uniqueTitle("explore"));
    std::cout << pdf.toStdString() << "\n" << run("pdftotext", {"-layout", pdf, "-"}).toStdString() << run("pdffonts", {pdf}).toStdString() << run("pdfinfo", {pdf}).toStdString() << run("pdftotext", {"-bbox", pdf, "-"}).toStdString();
}

} // namespace
