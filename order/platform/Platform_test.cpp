/*
 * Exercises the platform layer under a running Qt application: error and message boxes, Escape in
 * forms, the main form's message loop, label auto-size, radio groups and currency text. Each box
 * test arms a ScriptedDialogs with then() before the code that opens a box, then reads what was
 * shown from shown(). FormLifecycle needs an Application with no main form yet, so it relies on no
 * other test creating one.
 */
#include "platform/Application.h"
#include "platform/Button.h"
#include "platform/Currency.h"
#include "platform/Dialogs.h"
#include "platform/Events.h"
#include "platform/Form.h"
#include "platform/Label.h"
#include "platform/RadioGroup.h"
#include "platform/testing/ScriptedDialogs.h"

#include "Exception.h"

#include <QAbstractItemView>
#include <QAccessible>
#include <QComboBox>
#include <QLineEdit>
#include <QMessageBox>
#include <QRadioButton>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <cerrno>
#include <fcntl.h>
#include <functional>
#include <unistd.h>

using namespace platform;
using platform::testing::ScriptedDialogs;

namespace {

// Each message goes through exceptionBoxText: 'l' and '8' come after '.' in code order and get a
// full stop, while '.', '!' and ')' (0x2E, 0x21, 0x29) do not; an empty message stays empty
// instead of becoming a lone full stop.
TEST(ExceptionBox, AddsAFullStopOnlyAfterACharacterThatSortsAfterIt) {
    const struct {
        const char* message;
        const char* shown;
    } cases[] = {
        {"Disk full", "Disk full."},
        {"I/O error 28", "I/O error 28."},
        {"Already stopped.", "Already stopped."},
        {"Really!", "Really!"},
        {"(code 5)", "(code 5)"},
        {"", ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(exceptionBoxText(QString::fromUtf8(c.message)), QString::fromUtf8(c.shown));
    }
}

// A form whose handler throws, wired the way the order window wires its own.
class ThrowingForm : public Form {
public:
    // The handler is connected through wire() rather than a plain connect, and the test expects
    // its exception to end in an error box and not in Qt's event loop.
    ThrowingForm() {
        button = new Button(this);
        edit = new QLineEdit(this);
        wire(button, &QPushButton::clicked, this, &ThrowingForm::buttonClick);
    }
    void buttonClick(QObject*) {
        // Set before the throw, so the test can check that the failure does not undo what the
        // handler had already done.
        edit->setText("changed before the failure");
        throw EOverflow();
    }
    Button* button;
    QLineEdit* edit;
};

TEST(ExceptionBox, AnExceptionInAHandlerIsShownAndTheFormStaysOpen) {
    ScriptedDialogs dialogs;
    ThrowingForm form;
    form.show();
    // The answer is queued before the click, because the box opens during click().
    dialogs.then(ScriptedDialogs::press("OK"));
    form.button->click(); // must not throw through Qt
    ASSERT_EQ(dialogs.shown().size(), 1u);
    const auto& box = dialogs.shown()[0];
    EXPECT_EQ(box.title, "Order");
    EXPECT_EQ(box.text, "Floating point overflow.");
    EXPECT_EQ(box.icon, QMessageBox::Critical);
    EXPECT_EQ(box.buttons, QStringList({"OK"}));
    // The form stays visible and keeps the edit's new text: nothing is rolled back.
    EXPECT_TRUE(form.isVisible());
    EXPECT_EQ(form.edit->text(), "changed before the failure");
}

// A write to a reader that went away fails with EPIPE (an error box) instead
// of ending the program, whichever platform plugin is loaded: the offscreen
// one leaves the signal as it is.
TEST(Application, SurvivesAReaderThatWentAway) {
    int pipe[2];
    // O_CLOEXEC keeps the descriptors out of any child process the tests start.
    ASSERT_EQ(::pipe2(pipe, O_CLOEXEC), 0);
    ::close(pipe[0]);
    // Cleared first, so an EPIPE can only come from this write.
    errno = 0;
    // Writing to a pipe whose read end is closed raises SIGPIPE, which ends the process by
    // default; the write can only return -1 with EPIPE if the process ignores or blocks that
    // signal, so reaching these checks is itself the test.
    EXPECT_EQ(::write(pipe[1], "x", 1), -1);
    EXPECT_EQ(errno, EPIPE);
    ::close(pipe[1]);
}

TEST(MessageBoxes, TypedAndPlainBoxesHaveTheirTitlesIconsAndButtons) {
    ScriptedDialogs dialogs;
    // Escape on an error box whose only button is OK still returns Ok, because OK is also its
    // escape button, as checked below.
    dialogs.then(ScriptedDialogs::key(Qt::Key_Escape));
    EXPECT_EQ(showMessageBox("Field missing", MessageType::Error, {MessageButton::Ok}),
              ModalResult::Ok);
    dialogs.then(ScriptedDialogs::key(Qt::Key_Return));
    // showPlainMessage returns nothing, so only the recorded box is checked; Return presses its
    // one button.
    showPlainMessage("Go to the web site.");
    ASSERT_EQ(dialogs.shown().size(), 2u);
    const auto& error = dialogs.shown()[0];
    EXPECT_EQ(error.title, "Error");
    EXPECT_EQ(error.icon, QMessageBox::Critical);
    EXPECT_EQ(error.buttons, QStringList({"OK"}));
    EXPECT_EQ(error.defaultButton, "OK");
    EXPECT_EQ(error.escapeButton, "OK");
    const auto& plain = dialogs.shown()[1];
    EXPECT_EQ(plain.title, "Order");
    EXPECT_EQ(plain.icon, QMessageBox::NoIcon);
    EXPECT_EQ(plain.text, "Go to the web site.");
    EXPECT_EQ(plain.buttons, QStringList({"OK"}));
}

TEST(MessageBoxes, ConfirmationAnswers) {
    const struct {
        const char* name;
        ScriptedDialogs::Answer answer;
        ModalResult result;
    } cases[] = {
        {"Yes", ScriptedDialogs::press("&Yes"), ModalResult::Yes},
        {"No", ScriptedDialogs::press("&No"), ModalResult::No},
        {"Enter", ScriptedDialogs::key(Qt::Key_Return), ModalResult::Yes},
        {"Escape", ScriptedDialogs::key(Qt::Key_Escape), ModalResult::No},
        {"close box", ScriptedDialogs::closeBox(), ModalResult::Cancel},
    };
    // A fresh ScriptedDialogs per case keeps each box's answer and record apart. Return picks the
    // default Yes and Escape gives No, while closing the box by its title bar gives Cancel, a
    // result with no button of its own.
    for (const auto& c : cases) {
        ScriptedDialogs dialogs;
        dialogs.then(c.answer);
        EXPECT_EQ(showMessageBox("Sure?", MessageType::Confirmation,
                                 {MessageButton::Yes, MessageButton::No}),
                  c.result)
            << c.name;
    }
}

TEST(FormKeys, EscapeIsLeftToAnOpenDropDownList) {
    ScriptedDialogs dialogs;
    Form form;
    auto* cancel = new Button(&form);
    cancel->setCancel(true);
    auto* combo = new QComboBox(&form);
    combo->addItems({"one", "two"});
    QSignalSpy cancelled(cancel, &QPushButton::clicked);
    form.show();
    form.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
    combo->setFocus();
    combo->showPopup();
    // The list is a popup window of its own, so the test waits until it is exposed before sending
    // it keys.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(combo->view()->window()));
    // The first Escape goes to the list's view and only closes it; the form's cancel button must
    // not be clicked.
    QTest::keyClick(combo->view(), Qt::Key_Escape);
    EXPECT_FALSE(combo->view()->isVisible());
    EXPECT_EQ(cancelled.count(), 0);
    // With the list closed, Escape on the combo box reaches the form and clicks the cancel button
    // once.
    QTest::keyClick(combo, Qt::Key_Escape);
    EXPECT_EQ(cancelled.count(), 1);
}

TEST(FormLifecycle, ClosingTheMainFormEndsTheMessageLoop) {
    auto* app = qobject_cast<Application*>(QCoreApplication::instance());
    ASSERT_NE(app, nullptr);
    ASSERT_EQ(app->mainForm(), nullptr) << "only this test creates a main form";
    // The first form created becomes the main form and the second does not. The timer fires only
    // once run() enters the loop and closes the main form, which makes run() return 0.
    QSignalSpy created(&app->createForm<Form>(), &Form::created);
    Form& second = app->createForm<Form>();
    EXPECT_NE(app->mainForm(), &second);
    QTimer::singleShot(0, app->mainForm(), [app] { app->mainForm()->close(); });
    EXPECT_EQ(app->run(), 0); // returns instead of blocking
    EXPECT_FALSE(app->mainForm()->isVisible());
}

TEST(Labels, AutoSizeKeepsTheEdgeOfTheAlignment) {
    QWidget parent;
    Label left(&parent), right(&parent), fixed(&parent);
    // Auto-size is on by default: left and right start 200 wide and shrink to their text, and only
    // fixed turns it off, keeping its 80 by 40 box with wrapped text.
    left.setGeometry(10, 5, 200, 13);
    right.setGeometry(10, 25, 200, 13);
    right.setAlignment(Qt::AlignRight | Qt::AlignTop);
    fixed.setGeometry(10, 45, 80, 40);
    fixed.setAutoSize(false);
    fixed.setWordWrap(true);
    for (Label* l : {&left, &right, &fixed}) {
        l->setText("City, State. Zip:");
    }
    const int width = left.fontMetrics().horizontalAdvance("City, State. Zip:");
    EXPECT_EQ(left.geometry(), QRect(10, 5, width, left.fontMetrics().height()));
    // A right-aligned label resizes from its right edge: 10 + 200 - 1 = 209 stays put while the
    // width becomes the text's.
    EXPECT_EQ(right.geometry().right(), 209);
    EXPECT_EQ(right.width(), width);
    EXPECT_EQ(fixed.geometry(), QRect(10, 45, 80, 40));
}

TEST(RadioGroups, UserClicksReportAndCodeSetsSilently) {
    RadioGroup group;
    group.resize(238, 99);
    group.setItems({"a", "b", "c"});
    QSignalSpy clicks(&group, &RadioGroup::itemClicked);
    // Setting the index from code checks the button without emitting itemClicked; clicking button
    // 2 emits once and unchecks button 1.
    group.setItemIndex(1);
    EXPECT_TRUE(group.button(1)->isChecked());
    EXPECT_EQ(clicks.count(), 0);
    group.button(2)->click();
    EXPECT_EQ(group.itemIndex(), 2);
    EXPECT_FALSE(group.button(1)->isChecked());
    EXPECT_EQ(clicks.count(), 1);
    // An index outside 0..2 leaves no item selected, reported as -1.
    group.setItemIndex(7);
    EXPECT_EQ(group.itemIndex(), -1);
    // Items share the room below the caption in equal rows.
    EXPECT_EQ(group.button(1)->y() - group.button(0)->y(), group.button(0)->height());
    EXPECT_LE(group.button(2)->geometry().bottom(), group.height());
}

TEST(RadioGroups, EveryWayTheUserSelectsReportsOnce) {
    RadioGroup group;
    group.resize(238, 99);
    group.setItems({"a", "b", "c"});
    group.setItemIndex(0);
    group.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&group));
    // Drives a button through its accessible interface, as a screen reader would.
    const auto toggleAction = [&](int i) {
        QAccessible::queryAccessibleInterface(group.button(i))
            ->actionInterface()
            ->doAction(QAccessibleActionInterface::toggleAction());
    };
    // The cases run in order on one group, each starting where the last left off: 2 by mouse, 1 by
    // Up from 2, 0 by toggling, 0 again with no report because toggling the checked item changes
    // nothing, and 2 from code with no report.
    const struct {
        const char* how;
        std::function<void()> select;
        int index, reports;
    } cases[] = {
        {"mouse",
         [&] {
             QRadioButton* b = group.button(2);
             // Clicked 8 pixels in from the left, on the indicator, half way down.
             QTest::mouseClick(b, Qt::LeftButton, {}, QPoint(8, b->height() / 2));
         },
         2, 1},
        {"arrow key", [&] { QTest::keyClick(group.button(2), Qt::Key_Up); }, 1, 1},
        {"Toggle action", [&] { toggleAction(0); }, 0, 1},
        {"Toggle action on the selected item", [&] { toggleAction(0); }, 0, 0},
        {"from code", [&] { group.setItemIndex(2); }, 2, 0},
    };
    for (const auto& c : cases) {
        // A new spy per case counts only that case's reports.
        QSignalSpy clicks(&group, &RadioGroup::itemClicked);
        c.select();
        EXPECT_EQ(group.itemIndex(), c.index) << c.how;
        EXPECT_EQ(clicks.count(), c.reports) << c.how;
        // Exactly one button is checked: the selected one.
        for (int i = 0; i < 3; ++i) {
            EXPECT_EQ(group.button(i)->isChecked(), i == c.index) << c.how;
        }
    }
}

TEST(CurrencyText, FollowsTheRegionalSettings) {
    const struct {
        const char* locale;
        long double amount;
        const char* text;
    } cases[] = {
        {"C", 84.95L, "$84.95"},        {"C", 0.0L, "$0.00"},
        {"en_US", 116.75L, "$116.75"},  {"de_DE", 84.95L, "84,95\u00A0$"},
        {"de_DE", 0.0L, "0,00\u00A0$"},
    };
    // The symbol is '$' in every locale; the locale decides only its place, the decimal separator
    // and the no-break space before a trailing symbol, as in "84,95" then U+00A0 then "$".
    for (const auto& c : cases) {
        EXPECT_EQ(currencyText(c.amount, QLocale(c.locale), CodePage(1252)),
                  QString::fromUtf8(c.text))
            << c.locale;
    }
}

} // namespace
