#include "Button.h"

namespace platform {

Button::Button(QWidget* parent) : QPushButton(parent) {
    // A focused button answers Enter itself instead of the form's default one.
    setAutoDefault(true);
}

} // namespace platform
