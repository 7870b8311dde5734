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
// in CR LF. A new file is readable by everyone the umask lets read it, or by
// its owner only when `ownerOnly`; a replaced file keeps its permissions.
// The file being written is readable by its owner only whenever the file it
// becomes may be less open. Throws EInOutError.
std::unique_ptr<Sink> openFile(const QString& fileName, bool ownerOnly);

} // namespace orderoutput::detail
