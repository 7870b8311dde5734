#include "RadioGroup.h"

#include <QEvent>
#include <QPainter>
#include <QRadioButton>
#include <QScopedValueRollback>

namespace platform {

RadioGroup::RadioGroup(QWidget* parent) : QGroupBox(parent) {
    // A tab stop in the window's tab order, handing the focus to its selected item.
    setFocusPolicy(Qt::TabFocus);
}

void RadioGroup::setItems(const QStringList& items) {
    qDeleteAll(buttons_);
    buttons_.clear();
    items_ = items;
    for (qsizetype i = 0; i < items.size(); ++i) {
        auto* button = new QRadioButton(items[i], this);
        const int index = static_cast<int>(i);
        // Any way the user selects an item (mouse, arrow keys, an assistive
        // tool's toggle action) checks its button; code does so silently.
        connect(button, &QRadioButton::toggled, this, [this, index](bool checked) {
            if (checked && !settingButtons_ && index != itemIndex_) {
                itemIndex_ = index;
                updateButtons();
                emit itemClicked();
            }
        });
        buttons_.append(button);
        button->show();
    }
    if (itemIndex_ >= items.size()) {
        itemIndex_ = -1;
    }
    arrangeButtons();
    updateButtons();
}

void RadioGroup::setItemIndex(int index) {
    itemIndex_ = index >= 0 && index < items_.size() ? index : -1;
    updateButtons();
}

void RadioGroup::updateButtons() {
    const QScopedValueRollback setting(settingButtons_, true);
    for (qsizetype i = 0; i < buttons_.size(); ++i) {
        const bool selected = i == itemIndex_;
        buttons_[i]->setChecked(selected);
        // Tab enters the group at its selected item only; arrows move within it.
        const bool tabStop = selected || (itemIndex_ < 0 && i == 0);
        buttons_[i]->setFocusPolicy(tabStop ? Qt::StrongFocus : Qt::ClickFocus);
    }
    if (!buttons_.isEmpty()) {
        setFocusProxy(buttons_.value(itemIndex_ < 0 ? 0 : itemIndex_));
    }
}

void RadioGroup::arrangeButtons() {
    // One column of equal rows below the caption, as the stored layout expects.
    if (buttons_.isEmpty()) {
        return;
    }
    const int count = static_cast<int>(buttons_.size());
    const int captionHeight = fontMetrics().height();
    const int room = height() - captionHeight - 5;
    const int rowHeight = room / count;
    const int top = captionHeight + 1 + (room % count) / 2;
    for (int i = 0; i < count; ++i) {
        buttons_[i]->setGeometry(8, top + i * rowHeight, width() - 10, rowHeight);
    }
}

void RadioGroup::paintEvent(QPaintEvent*) {
    // An etched frame whose top line runs through the middle of the caption.
    QPainter p(this);
    const QFontMetrics fm = fontMetrics();
    const QRect frame = rect().adjusted(0, fm.height() / 2, -1, -1);
    p.setPen(palette().color(QPalette::Dark));
    p.drawRect(frame.adjusted(0, 0, -1, -1));
    p.setPen(palette().color(QPalette::Light));
    p.drawRect(frame.adjusted(1, 1, 0, 0));
    if (!title().isEmpty()) {
        const QRect caption(8, 0, fm.horizontalAdvance(title()) + 4, fm.height());
        p.fillRect(caption, palette().color(QPalette::Window));
        p.setPen(palette().color(QPalette::WindowText));
        p.drawText(caption, Qt::AlignCenter, title());
    }
}

void RadioGroup::resizeEvent(QResizeEvent* event) {
    QGroupBox::resizeEvent(event);
    arrangeButtons();
}

void RadioGroup::changeEvent(QEvent* event) {
    QGroupBox::changeEvent(event);
    if (event->type() == QEvent::FontChange) {
        arrangeButtons();
    }
}

} // namespace platform
