// The order output on the printer. Internal to TextOutput.
#pragma once

#include "CodePage.h"
#include "OutputSink.h"

#include <memory>

class Printer;

namespace orderoutput::detail {

// Begins a print job on the printer's canvas font; each document line is
// drawn as the bytes written read in `codePage`. Throws EPrinter when the
// job cannot begin.
std::unique_ptr<Sink> openPrinter(Printer& printer, const platform::CodePage& codePage);

} // namespace orderoutput::detail
