// A push button that can be the form's cancel button (Escape presses it);
// the default button is QPushButton's own `default` property.
#pragma once

#include <QPushButton>

namespace platform {

class Button : public QPushButton {
    Q_OBJECT
    Q_PROPERTY(bool cancel READ isCancel WRITE setCancel)
public:
    explicit Button(QWidget* parent = nullptr);

    bool isCancel() const { return cancel_; }
    void setCancel(bool cancel) { cancel_ = cancel; }

private:
    bool cancel_ = false;
};

} // namespace platform
