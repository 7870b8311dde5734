// The order output on a file. Internal to TextOutput.
#pragma once

#include "OutputSink.h"

#include <QString>

#include <memory>

namespace orderoutput::detail {

// Opens a new file beside the target, which takes the target's name only
// once everything is stored: a failed save leaves the old file as it was.
// Only a regular file (or a new name) is written: a pipe, a device or a socket
// would block the window on open or take the order somewhere else. Lines end
// in CR LF. Throws EInOutError.
std::unique_ptr<Sink> openFile(const QString& fileName);

} // namespace orderoutput::detail
