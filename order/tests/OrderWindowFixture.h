// A real order window, created as the program creates it, shown and active,
// with its dialogs answered from a script.
#pragma once

#include "Register.h"
#include "platform/testing/ScriptedDialogs.h"

#include <QApplication>
#include <QRadioButton>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>
#include <ostream>

// Texts in failure messages as text, not as bytes.
inline void PrintTo(const QString& text, std::ostream* os) {
    *os << '"' << text.toStdString() << '"';
}

// The captions of the six add-on boxes, in window order.
inline const QStringList addOnCaptions = {
    "Orlenta (Create Custom Reports)",
    "Brisola (Print today's schedule each morning)",
    "Tamerin (Create custom labels)",
    "Quorvel (Broadcast faxing using WinFax)",
    "Pellaton (Increase performance by archiving databases)",
    "Ziventa (Graphically map data for marketing analysis)",
};

class OrderWindow : public ::testing::Test {
protected:
    void SetUp() override { openWindow(); }
    void TearDown() override { EXPECT_TRUE(dialogs.allAnswered()); }

    // A new window in place of the current one.
    void openWindow() {
        form = std::make_unique<TfrmRegister>();
        form->create();
        form->show();
        form->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
    }

    Ui::TfrmRegister& ui() { return form->ui; }
    QString total() { return ui().PnlPrice->caption(); }
    QString focused() {
        QWidget* w = QApplication::focusWidget();
        if (w == nullptr) {
            return {};
        }
        // A radio button stands for its group.
        return qobject_cast<QRadioButton*>(w) ? w->parentWidget()->objectName() : w->objectName();
    }
    // The focus once the window is active again after a modal box (here no
    // window manager hands the activation back).
    QString focusedAfterBox() {
        form->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(form.get()));
        return focused();
    }
    void selectPayment(int index) { ui().rgPayment->button(index)->click(); }
    void selectShipping(int index) {
        ui().ComboBox1->setCurrentIndex(index);
        emit ui().ComboBox1->activated(index);
    }
    QList<QCheckBox*> addOns() {
        return {ui().cbReport, ui().cbEvent, ui().cbLabel, ui().cbFax, ui().cbArchive, ui().CBMap};
    }

    platform::testing::ScriptedDialogs dialogs;
    std::unique_ptr<TfrmRegister> form;
};
