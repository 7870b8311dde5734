// Text in one of the system's 8-bit code pages: the single-byte Windows-125x
// and 874, and the double-byte pages of East Asia (932, 936, 949, 950).
#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringView>

namespace platform {

class CodePage {
public:
    // By its Windows number (1252, 932, ...).
    explicit CodePage(int number) : number_(number) {}

    int number() const { return number_; }

    // Text as it goes out: composed first (e + combining acute is é), one "?"
    // for each character the page lacks. A character of a double-byte page
    // takes two bytes.
    QByteArray encode(QStringView text) const;
    // Bytes as the page reads them; a byte that begins no character of the
    // page reads as U+FFFD.
    QString decode(QByteArrayView bytes) const;
    // Whether the page has the character, so that it goes out as itself.
    bool holds(char32_t character) const;

    // Each throws Exception where the system has no conversion for the page.

private:
    int number_;
};

} // namespace platform
