/*
 * Draws a panel as up to two one-pixel bevels, outer then inner, with its caption centred inside
 * them, and gives assistive technology a matching view. The first Panel constructed installs a
 * factory that hands each Panel a PanelAccessible. That object reports a grouping, or, when a
 * caption is set, static text that exposes the caption through a read-only text interface.
 * setCaption repaints the panel and sends the accessibility events that keep that view current.
 */
#include "Panel.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QPainter>

namespace platform {

namespace {

// One pixel ring: light top-left and dark bottom-right for a raised bevel.
void drawBevel(QPainter& p, QRect& r, Panel::Bevel bevel, const QPalette& palette) {
    if (bevel == Panel::BevelNone) {
        return;
    }
    const QColor light = palette.color(QPalette::Light);
    const QColor dark = palette.color(QPalette::Dark);
    // A lowered bevel swaps the colours: dark at top-left, light at bottom-right.
    const QColor& topLeft = bevel == Panel::BevelRaised ? light : dark;
    const QColor& bottomRight = bevel == Panel::BevelRaised ? dark : light;
    p.setPen(topLeft);
    p.drawLine(r.topLeft(), r.topRight());
    p.drawLine(r.topLeft(), r.bottomLeft());
    p.setPen(bottomRight);
    p.drawLine(r.bottomLeft(), r.bottomRight());
    p.drawLine(r.topRight(), r.bottomRight());
    // Shrinking the caller's rect by one pixel per side puts the inner bevel inside the outer one
    // and the caption inside both.
    r.adjust(1, 1, -1, -1);
}

// What assistive technology sees of a panel: a group of controls (not a
// frame, which stands for a top-level window there), or a read-only text when
// it shows a caption.
class PanelAccessible : public QAccessibleWidget, public QAccessibleTextInterface {
public:
    explicit PanelAccessible(Panel* panel) : QAccessibleWidget(panel, QAccessible::Grouping) {}

    Panel* panel() const { return static_cast<Panel*>(widget()); }

    void* interface_cast(QAccessible::InterfaceType type) override {
        // The text interface exists only while a caption does, which matches the StaticText role.
        if (type == QAccessible::TextInterface && !panel()->caption().isEmpty()) {
            return static_cast<QAccessibleTextInterface*>(this);
        }
        return QAccessibleWidget::interface_cast(type);
    }

    QAccessible::Role role() const override {
        return panel()->caption().isEmpty() ? QAccessibleWidget::role() : QAccessible::StaticText;
    }

    QString text(QAccessible::Text t) const override {
        if (t == QAccessible::Name && widget()->accessibleName().isEmpty()) {
            return panel()->caption();
        }
        return QAccessibleWidget::text(t);
    }

    // The caption as a read-only text without caret or selection.
    void selection(int, int* startOffset, int* endOffset) const override {
        *startOffset = *endOffset = 0;
    }
    int selectionCount() const override { return 0; }
    void addSelection(int, int) override {}
    void removeSelection(int) override {}
    void setSelection(int, int, int) override {}
    int cursorPosition() const override { return 0; }
    void setCursorPosition(int) override {}
    QString text(int startOffset, int endOffset) const override {
        const QString caption = panel()->caption();
        // Offsets outside the caption give an empty string: for "Total", text(1, 3) is "ot" and
        // text(3, 6) is empty.
        if (startOffset < 0 || endOffset < startOffset || endOffset > caption.size()) {
            return {};
        }
        return caption.mid(startOffset, endOffset - startOffset);
    }
    int characterCount() const override { return static_cast<int>(panel()->caption().size()); }
    QRect characterRect(int) const override { return {}; }
    int offsetAtPoint(const QPoint&) const override { return -1; }
    void scrollToSubstring(int, int) override {}
    // The whole caption is one run with no attributes.
    QString attributes(int, int* startOffset, int* endOffset) const override {
        *startOffset = 0;
        *endOffset = characterCount();
        return {};
    }
};

QAccessibleInterface* panelAccessible(const QString& className, QObject* object) {
    // The match is on the exact class name, so an object of a class derived from Panel gets no
    // PanelAccessible; nullptr leaves the object to the other factories.
    if (className == QLatin1String(Panel::staticMetaObject.className())) {
        return new PanelAccessible(static_cast<Panel*>(object));
    }
    return nullptr;
}

} // namespace

Panel::Panel(QWidget* parent) : QFrame(parent) {
    // A function-local static runs the installation once, on the first Panel built, however many
    // panels follow.
    static const bool factoryInstalled = (QAccessible::installFactory(panelAccessible), true);
    Q_UNUSED(factoryInstalled);
}

void Panel::setBevelOuter(Bevel bevel) {
    outer_ = bevel;
    update();
}

void Panel::setBevelInner(Bevel bevel) {
    inner_ = bevel;
    update();
}

void Panel::setCaption(const QString& caption) {
    // An unchanged caption sends no repaint and no accessibility events.
    if (caption == caption_) {
        return;
    }
    const QString old = caption_;
    caption_ = caption;
    update();
    // A screen reader hears the new caption: the name follows it (unless the
    // panel has a name of its own), and so does the text.
    if (accessibleName().isEmpty()) {
        QAccessibleEvent named(this, QAccessible::NameChanged);
        QAccessible::updateAccessibility(&named);
    }
    // A text replacement is announced only when both captions are non-empty; going to or from an
    // empty caption adds or removes the text interface instead.
    if (!old.isEmpty() && !caption.isEmpty()) {
        QAccessibleTextUpdateEvent replaced(this, 0, old, caption);
        QAccessible::updateAccessibility(&replaced);
    }
    emit captionChanged();
}

void Panel::paintEvent(QPaintEvent*) {
    QPainter p(this);
    QRect r = rect();
    drawBevel(p, r, outer_, palette());
    drawBevel(p, r, inner_, palette());
    if (!caption_.isEmpty()) {
        p.setPen(palette().color(QPalette::WindowText));
        p.drawText(r, Qt::AlignCenter, caption_);
    }
}

} // namespace platform
