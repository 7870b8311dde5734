/*
 * Turns I/O error codes into exceptions with messages: a code with a wording reads that, and any
 * other code reads "I/O error <code>".
 */
#include "InOutError.h"

#include <cerrno>

namespace {

std::string wordedMessage(int code) {
    switch (code) {
    case EInOutError::FileNotFound:
        return "File not found";
    case EInOutError::InvalidFilename:
        return "Invalid filename";
    case EInOutError::TooManyOpenFiles:
        return "Too many open files";
    case EInOutError::FileAccessDenied:
        return "File access denied";
    case EInOutError::ReadBeyondEnd:
        return "Read beyond end of file";
    case EInOutError::DiskFull:
        return "Disk full";
    case EInOutError::InvalidNumericInput:
        return "Invalid numeric input";
    default:
        return {};
    }
}

std::string unwordedMessage(int code) {
    return "I/O error " + std::to_string(code);
}

// An empty wording marks an unworded code: 101 gives "Disk full", 7 gives "I/O error 7".
std::string messageFor(int code) {
    std::string worded = wordedMessage(code);
    return worded.empty() ? unwordedMessage(code) : worded;
}

} // namespace

EInOutError::EInOutError(int code, std::string message)
    : Exception(std::move(message)), code_(code) {}

EInOutError::EInOutError(int code) : EInOutError(code, messageFor(code)) {}

// Several errnos fold into one worded code. ENOENT and ENOTDIR both become InvalidFilename (3), so
// a missing file never reads as FileNotFound here, and ENOSPC and EDQUOT both become DiskFull
// (101).
EInOutError EInOutError::fromErrno(int err) {
    switch (err) {
    case ENOENT:
    case ENOTDIR:
        return EInOutError(InvalidFilename);
    case EACCES:
    case EPERM:
    case EROFS:
    case EISDIR:
        return EInOutError(FileAccessDenied);
    case EMFILE:
    case ENFILE:
        return EInOutError(TooManyOpenFiles);
    case ENOSPC:
    case EDQUOT:
        return EInOutError(DiskFull);
    default:
        return EInOutError(err, unwordedMessage(err));
    }
}
