// The order output on the printer. Internal to TextOutput.
#pragma once

#include "CodePage.h"
#include "OutputSink.h"

#include <QString>

#include <memory>

class Printer;

namespace orderoutput::detail {

// Begins a print job on the printer's canvas font; each document line is
// drawn as the bytes written read in `codePage`. Throws EPrinter when the
// job cannot begin.
std::unique_ptr<Sink> openPrinter(Printer& printer, const platform::CodePage& codePage);

// The same pages, made as for the printer but kept as a PDF in `file` (a
// sink of openFile(), opened first so that a name that cannot be written is
// refused before anything is drawn). Needs no printer.
std::unique_ptr<Sink> openPdfFile(Printer& printer, const platform::CodePage& codePage,
                                  std::unique_ptr<Sink> file);

} // namespace orderoutput::detail
