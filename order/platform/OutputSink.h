// Where an open order output goes: a file or a print job. Internal to
// TextOutput.
#pragma once

#include <QByteArrayView>

namespace orderoutput::detail {

class Sink {
public:
    virtual ~Sink() = default;
    // 8-bit text, already in the output's code page.
    virtual void write(QByteArrayView bytes) = 0;
    virtual void writeLine() = 0;
    // Keeps the output (the file takes its name, the job goes to the
    // printer); releases the file or the job before it throws.
    virtual void close() = 0;
    // Ends without keeping anything, without throwing.
    virtual void abort() noexcept = 0;
};

} // namespace orderoutput::detail
