// The application-wide mouse cursor.
#pragma once

#include <QGuiApplication>

namespace platform {

// The hourglass over the whole application for as long as it lives; the
// cursor comes back also when the scope is left by an exception.
class WaitCursor {
public:
    WaitCursor() { QGuiApplication::setOverrideCursor(Qt::WaitCursor); }
    ~WaitCursor() { QGuiApplication::restoreOverrideCursor(); }
    WaitCursor(const WaitCursor&) = delete;
    WaitCursor& operator=(const WaitCursor&) = delete;
};

} // namespace platform
