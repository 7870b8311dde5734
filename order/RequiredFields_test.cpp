/*
 * Tests of emptyFields, the required-field check that Print runs. RequiredFields extends the
 * window fixture with the required fields in check order, the expected error text, and check.
 * check queues an OK answer that records the focus and the box's line count while the box is up,
 * runs emptyFields, then checks the box's title, icon and buttons. The tests fill fields in to
 * walk through each report in turn, and compare all edit texts before and after to show that the
 * check changes none.
 */
#include "tests/OrderWindowFixture.h"

#include <QLabel>
#include <QMessageBox>

#include <algorithm>

using platform::testing::ScriptedDialogs;

namespace {

class RequiredFields : public OrderWindow {
protected:
    struct Field {
        QLineEdit* edit;
        const char* name;
    };
    // In the order they are checked; the last three only for card payments.
    std::vector<Field> required() {
        // The names are the words used in the message, not object names.
        return {{ui().edName, "Name"},
                {ui().edAddress1, "Address1"},
                {ui().edCity, "City"},
                {ui().edVoice, "Voice phone"},
                {ui().EdPin, "Corvanta Personal for Windows Serial Number"},
                {ui().edCardNo, "Credit card number"},
                {ui().edExpire, "Credit card expiration date"},
                {ui().edCardHolder, "Card holder's name"}};
    }
    // A single \r separates the two sentences; check expects the box to lay them out as two lines.
    static QString messageFor(const char* name) {
        return QStringLiteral("We cannot process your order without the ") + name +
               QStringLiteral(" field.\rPlease fill it in.");
    }
    void typeEverywhere(const QString& text) {
        for (QLineEdit* edit : form->findChildren<QLineEdit*>()) {
            edit->setText(text);
        }
    }
    // Texts of all edits, compared before and after a check to show that it changes none.
    QStringList typed() {
        QStringList texts;
        for (QLineEdit* edit : form->findChildren<QLineEdit*>()) {
            texts << edit->text();
        }
        return texts;
    }

    struct Outcome {
        bool result = false;
        QString message;    // "" when no box came
        QString focusAtBox; // the window's focus while the box was up
        int linesShown = 0; // lines of the box's text as laid out
    };
    // Runs the check; a box that comes is closed with OK.
    Outcome check(bool boxExpected) {
        Outcome outcome;
        const std::size_t shownBefore = dialogs.shown().size();
        if (boxExpected) {
            // The answer runs while the box is up, the only moment when the window's focus at box
            // time can be read. outcome is captured by reference, and emptyFields returns before
            // check does.
            dialogs.then([this, &outcome](QDialog& box) {
                outcome.focusAtBox = form->focusWidget() ? form->focusWidget()->objectName() : "";
                for (QLabel* label : box.findChildren<QLabel*>()) {
                    if (label->text().contains(QStringLiteral("Please"))) {
                        // A wrapped label reports its height at a width of 10000 pixels, so only
                        // explicit breaks start a line. The integer division by the line spacing
                        // turns two lines of text into 2.
                        const int height = label->wordWrap() ? label->heightForWidth(10000)
                                                             : label->sizeHint().height();
                        outcome.linesShown = height / label->fontMetrics().lineSpacing();
                    }
                }
                ScriptedDialogs::press("OK")(box);
            });
        }
        outcome.result = form->emptyFields();
        // Comparing with the count taken before tells whether this check brought a box, and only
        // then are its properties checked.
        if (dialogs.shown().size() > shownBefore) {
            const auto& box = dialogs.shown().back();
            EXPECT_EQ(box.title, "Error");
            EXPECT_EQ(box.icon, QMessageBox::Critical);
            EXPECT_EQ(box.buttons, QStringList{"OK"});
            EXPECT_EQ(box.defaultButton, "OK");
            EXPECT_EQ(box.escapeButton, "OK");
            outcome.message = box.text;
        }
        return outcome;
    }
};

// Payment stays on card (item 0), so all eight fields are reported, each focused both while its
// box is up and after it closes. Once all are filled no box comes, and focus stays on
// edCardHolder, the last field reported.
TEST_F(RequiredFields, ReportsEachEmptyOneInTurnAndFocusesItBeforeTheBox) {
    // Everything empty, paid by card: filling in each reported field brings up the next.
    for (const Field& field : required()) {
        SCOPED_TRACE(field.name);
        const Outcome outcome = check(true);
        EXPECT_TRUE(outcome.result);
        EXPECT_EQ(outcome.message, messageFor(field.name));
        EXPECT_EQ(outcome.focusAtBox, field.edit->objectName());
        EXPECT_EQ(focusedAfterBox(), field.edit->objectName());
        EXPECT_EQ(outcome.linesShown, 2);
        field.edit->setText("x");
    }
    const Outcome outcome = check(false);
    EXPECT_FALSE(outcome.result);
    EXPECT_EQ(focused(), "edCardHolder");
}

TEST_F(RequiredFields, MessageHasOneCarriageReturnAndNoOtherControlCharacter) {
    // With Name filled, the first empty required field is Address1. Characters below 32 are
    // counted, and the \x0D is the only one.
    ui().edName->setText("Jane Doe");
    const QString message = check(true).message;
    EXPECT_EQ(message, QStringLiteral("We cannot process your order without the Address1 "
                                      "field.\x0DPlease fill it in."));
    const auto controls =
        std::count_if(message.begin(), message.end(), [](QChar c) { return c.unicode() < 32; });
    EXPECT_EQ(controls, 1);
}

TEST_F(RequiredFields, CardFieldsOnlyForCardPaymentsAndAnyTextCounts) {
    const struct {
        const char* name;
        int payment;
        QStringList empty;    // fields left empty, all others filled
        const char* reported; // nullptr: the order is complete
    } cases[] = {
        {"check/cash without card data", 2, {"edCardNo", "edExpire", "edCardHolder"}, nullptr},
        {"serial number whatever the method", 2, {"EdPin", "edCardNo"}, "EdPin"},
        {"American Express, expiry date missing", 1, {"edExpire", "edCardHolder"}, "edExpire"},
        {"Visa/Mastercard, holder missing", 0, {"edCardHolder"}, "edCardHolder"},
        {"optional fields empty", 0, {"edCompany", "edCountry", "edFax", "edEmail"}, nullptr},
    };
    // Each case reopens the window, fills every edit with "x" and clears only its list. Focus goes
    // to edFax so that a check without a box can be seen to leave it there. Check/cash (2) skips
    // the card fields, so EdPin is reported even though edCardNo is empty; with American Express
    // (1) the expiry date comes before the holder.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        openWindow();
        typeEverywhere("x");
        for (const QString& name : c.empty) {
            form->findChild<QLineEdit*>(name)->clear();
        }
        selectPayment(c.payment);
        ui().edFax->setFocus();
        const QStringList before = typed();

        const Outcome outcome = check(c.reported != nullptr);
        EXPECT_EQ(outcome.result, c.reported != nullptr);
        EXPECT_EQ(c.reported != nullptr ? focusedAfterBox() : focused(),
                  c.reported != nullptr ? c.reported : "edFax");
        // The check only reads: in every case no edit text changes.
        EXPECT_EQ(typed(), before);
    }
    // A single blank is text.
    openWindow();
    // A single blank counts as filled, so with blanks everywhere no box comes.
    typeEverywhere(" ");
    EXPECT_FALSE(check(false).result);
}

} // namespace
