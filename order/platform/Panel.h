// A panel with an outer and an inner bevel and an optional centred caption.
// Assistive technology reads a captioned panel as text: its caption is its
// name (unless it has an accessible name of its own) and its text, and each
// change of the caption is announced.
#pragma once

#include <QFrame>
#include <QString>

namespace platform {

class Panel : public QFrame {
    Q_OBJECT
    Q_PROPERTY(Bevel bevelOuter READ bevelOuter WRITE setBevelOuter)
    Q_PROPERTY(Bevel bevelInner READ bevelInner WRITE setBevelInner)
    Q_PROPERTY(QString caption READ caption WRITE setCaption NOTIFY captionChanged)
public:
    enum Bevel { BevelNone, BevelLowered, BevelRaised };
    Q_ENUM(Bevel)

    explicit Panel(QWidget* parent = nullptr);

    Bevel bevelOuter() const { return outer_; }
    void setBevelOuter(Bevel bevel);
    Bevel bevelInner() const { return inner_; }
    void setBevelInner(Bevel bevel);
    QString caption() const { return caption_; }
    void setCaption(const QString& caption);

signals:
    void captionChanged();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    Bevel outer_ = BevelRaised;
    Bevel inner_ = BevelNone;
    QString caption_;
};

} // namespace platform
