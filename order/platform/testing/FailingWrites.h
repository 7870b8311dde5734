// Write failures on demand, for tests of what a full disk or a lost reader
// does to a save: while armed, writes into files under one folder fail with a
// chosen errno once a number of bytes has gone through. Works for any user and
// any file system; every other write goes through untouched.
#pragma once

#include <QString>

#include <sys/types.h>

namespace failingwrites {

class Armed {
public:
    // Writes into files under `folder` store `allowedBytes` bytes, then fail
    // with `err`.
    Armed(const QString& folder, int err, qint64 allowedBytes = 0);
    ~Armed();
    Armed(const Armed&) = delete;
    Armed& operator=(const Armed&) = delete;

    // How many writes were refused so far.
    int refused() const;
};

} // namespace failingwrites
