// A label that sizes itself to its text unless told otherwise,
// keeping its right edge when right-justified, and draws from the top.
#pragma once

#include <QLabel>

namespace platform {

class Label : public QLabel {
    Q_OBJECT
    Q_PROPERTY(QString text READ text WRITE setText)
    Q_PROPERTY(bool autoSize READ autoSize WRITE setAutoSize)
public:
    explicit Label(QWidget* parent = nullptr);

    // Hides QLabel::setText (not virtual): set the text through a Label
    // pointer, as the generated window code and the handlers do.
    void setText(const QString& text);
    bool autoSize() const { return autoSize_; }
    void setAutoSize(bool on);

    // Sizes the label to its text (when auto-sizing). Skipped while its form
    // is still loading the stored properties, whose order must not matter;
    // the form calls it for every label when loading ends.
    void adjustBounds();

protected:
    void changeEvent(QEvent* event) override;

private:
    bool autoSize_ = true;
};

} // namespace platform
