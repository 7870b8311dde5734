// Wiring of control events to a form's handlers. Each handler runs guarded:
// an exception that escapes it is shown in the exception box and never
// unwinds through Qt, and the form stays as the handler left it.
#pragma once

#include "Dialogs.h"

#include <QObject>

#include <stdexcept>

namespace platform {

template <class Fn> void guarded(Fn&& fn) noexcept {
    try {
        fn();
    } catch (const std::exception& e) {
        showExceptionBox(e);
    } catch (...) {
        showExceptionBox(std::runtime_error("Unknown exception"));
    }
}

// Connects `signal` of `sender` to a handler of the form taking the sender
// as its one argument; the signal's own arguments are not passed on.
template <class Sender, class Signal, class Form>
QMetaObject::Connection wire(Sender* sender, Signal signal, Form* form,
                             void (Form::*handler)(QObject*)) {
    return QObject::connect(sender, signal, form, [sender, form, handler] {
        guarded([&] { (form->*handler)(sender); });
    });
}

} // namespace platform
