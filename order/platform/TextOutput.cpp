/*
 * Binds the order output to a file, to the printer, or to a PDF file made through the printer.
 * rewrite() opens a sink for that target, and every write goes through it as bytes in a code page
 * fixed at opening. Binding, rewriting and destruction each abort any sink still open, so at most
 * one is ever live. write, writeLine and close need an open sink.
 */
#include "TextOutput.h"

#include "AnsiCodePage.h"
#include "FileSink.h"
#include "PrinterSink.h"

#include <cerrno>

namespace detail = orderoutput::detail;

TextOutput::TextOutput() = default;

TextOutput::~TextOutput() {
    closeQuietly();
}

void TextOutput::assignFile(const QString& fileName) {
    closeQuietly();
    fileName_ = fileName;
    printer_ = nullptr;
    pdf_ = false;
}

void TextOutput::assignPrinter(Printer& printer) {
    closeQuietly();
    fileName_.clear();
    printer_ = &printer;
    pdf_ = false;
}

void TextOutput::assignPdfFile(Printer& printer, const QString& fileName) {
    closeQuietly();
    fileName_ = fileName;
    printer_ = &printer;
    pdf_ = true;
}

void TextOutput::rewrite() {
    closeQuietly();
    // The code page is fixed here, so later changes to the settings do not touch an open output.
    codePage_ = platform::CodePage(platform::systemAnsiCodePage());
    if (printer_ == nullptr) {
        sink_ = detail::openFile(fileName_, ownerOnly_);
    } else if (!pdf_) {
        sink_ = detail::openPrinter(*printer_, codePage_);
    } else {
        // openFile runs as an argument, before openPdfFile is entered.
        sink_ = detail::openPdfFile(*printer_, codePage_, detail::openFile(fileName_, ownerOnly_));
    }
}

void TextOutput::write(QStringView text) {
    writeBytes(codePage_.encode(text));
}

void TextOutput::writeBytes(QByteArrayView bytes) {
    if (!sink_) {
        // EBADF gives "I/O error 9", the same error as a file that was never opened.
        throw EInOutError::fromErrno(EBADF);
    }
    sink_->write(bytes);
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
    const std::unique_ptr<detail::Sink> sink = std::move(sink_);
    sink->close();
}

void TextOutput::closeQuietly() noexcept {
    if (!sink_) {
        return;
    }
    const std::unique_ptr<detail::Sink> sink = std::move(sink_);
    sink->abort();
}

bool TextOutput::isOpen() const {
    return static_cast<bool>(sink_);
}

platform::CodePage TextOutput::codePage() const {
    // While closed, this follows the current settings: an output opened under ru_RU reports 1251
    // while open, then 1252 after closing under en_US.
    return isOpen() ? codePage_ : platform::CodePage(platform::systemAnsiCodePage());
}
