// The I/O error of the order output and its wording.
#pragma once

#include "Exception.h"

#include <string>

// A failed operation on the order output. The code is one of the worded
// codes below, or the system's errno for anything else ("I/O error %d").
class EInOutError : public Exception {
public:
    enum : int {
        FileNotFound = 2,
        InvalidFilename = 3,
        TooManyOpenFiles = 4,
        FileAccessDenied = 5,
        ReadBeyondEnd = 100,
        DiskFull = 101,
        InvalidNumericInput = 106,
    };

    // The error of a worded code; any other code reads "I/O error <code>".
    explicit EInOutError(int code);
    // The error of a failed system call. An errno without a worded code keeps
    // its own number and reads "I/O error <errno>", even where that number
    // coincides with a worded code (EIO is 5).
    static EInOutError fromErrno(int err);

    int errorCode() const noexcept { return code_; }

private:
    EInOutError(int code, std::string message);

    int code_;
};
