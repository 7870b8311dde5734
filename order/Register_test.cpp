/*
 * Tests of the order window that work its real controls through mouse clicks, keys, accessibility
 * actions and wheel events, then read back captions, visibility, focus, geometry and the total
 * shown in PnlPrice. Message boxes never wait for a person: each is answered by an answer queued
 * beforehand with dialogs.then and recorded in dialogs.shown, so a test can check its title, text,
 * icon and buttons. The fixture supplies the window and helpers such as addOns, total,
 * selectPayment and selectShipping. Captions records what a panel announces as its caption
 * changes, which lets the tests count how often the total is recomputed.
 */
#include "VendorInfo.h"
#include "tests/OrderWindowFixture.h"

#include <QAccessible>
#include <QMessageBox>
#include <QSignalSpy>
#include <QWheelEvent>

#include <functional>

using platform::testing::ScriptedDialogs;

namespace {

// The captions a panel takes, in order: what a screen reader hears of it.
// With a marker, the caption is replaced by the marker as soon as it changes,
// so that a handler running a second time for the same change shows up as a
// second caption.
class Captions {
public:
    // The listener captures panel and marker by value, and the connection is kept so that the
    // destructor can cut it.
    explicit Captions(platform::Panel* panel, const QString& marker = {}) {
        connection_ = QObject::connect(panel, &platform::Panel::captionChanged, [=, this] {
            // Setting the marker below emits captionChanged again; this early return keeps that
            // echo out of shown. With an empty marker, a change to an empty caption is skipped the
            // same way.
            if (panel->caption() == marker) {
                return;
            }
            shown << panel->caption();
            if (!marker.isEmpty()) {
                panel->setCaption(marker);
            }
        });
    }
    // The lambda captures this, so the connection must end with the object, or a later caption
    // change would write into a destroyed list.
    ~Captions() { QObject::disconnect(connection_); }
    // Copying is disabled because the connection points at the original object's shown, not at the
    // copy's.
    Captions(const Captions&) = delete;
    Captions& operator=(const Captions&) = delete;

    QStringList shown;

private:
    QMetaObject::Connection connection_;
};

QAccessibleInterface* accessible(QObject* object) {
    return QAccessible::queryAccessibleInterface(object);
}

} // namespace

namespace {

// At creation no add-on is ticked, so the total reads $0.00. Payment item 0, a card, shows
// pnlCredit and hides pnlWWW, and focus starts on edName.
TEST_F(OrderWindow, OpensWithTheCaptionsSetAtCreationAndNothingChosen) {
    EXPECT_EQ(form->windowTitle(), "Registration Form for Corvanta Personal Add-Ons");
    for (qsizetype i = 0; i < addOnCaptions.size(); ++i) {
        EXPECT_EQ(addOns()[i]->text(), addOnCaptions[i]);
        EXPECT_FALSE(addOns()[i]->isChecked());
    }
    EXPECT_EQ(ui().CBAll->text(), "All Add-Ons above");
    EXPECT_FALSE(ui().CBAll->isChecked());
    EXPECT_EQ(ui().lblCost->text(), "$19.95 each");
    EXPECT_EQ(ui().LblTotalCost->text(), "All six for $79 (Save $40)");
    EXPECT_EQ(ui().ComboBox1->currentText(), "Standard Shipping ($5)");
    EXPECT_EQ(total(), "Total Price: $0.00");
    EXPECT_EQ(ui().rgPayment->itemIndex(), 0);
    EXPECT_EQ(ui().rgPayment->items(), QStringList({"Visa/Mastercard", "American Express",
                                                    "Check/Cash", "WWW On-line Registration"}));
    EXPECT_TRUE(ui().pnlCredit->isVisible());
    EXPECT_FALSE(ui().pnlWWW->isVisible());
    EXPECT_EQ(focused(), "edName");
    for (QLineEdit* edit : form->findChildren<QLineEdit*>()) {
        EXPECT_TRUE(edit->text().isEmpty()) << edit->objectName().toStdString();
    }
}

// Equal minimum and maximum sizes make the window fixed. The centre check allows one pixel for
// rounding when an odd size is halved.
TEST_F(OrderWindow, IsAFixedDialogWithoutCloseBoxCentredOnTheScreen) {
    EXPECT_EQ(form->size(), QSize(628, 448));
    EXPECT_EQ(form->minimumSize(), form->maximumSize());
    const Qt::WindowFlags flags = form->windowFlags();
    EXPECT_TRUE(flags.testFlag(Qt::CustomizeWindowHint));
    EXPECT_FALSE(flags.testFlag(Qt::WindowCloseButtonHint));
    EXPECT_FALSE(flags.testFlag(Qt::WindowSystemMenuHint));
    EXPECT_FALSE(flags.testFlag(Qt::WindowMinMaxButtonsHint));
    const QPoint screenCentre = form->screen()->availableGeometry().center();
    EXPECT_LE((form->frameGeometry().center() - screenCentre).manhattanLength(), 1);
    EXPECT_EQ(form->defaultButton(), ui().btPrint);
    EXPECT_EQ(form->cancelButton(), ui().btcancel);
}

// Each rectangle is in its parent's coordinates, which is why the card fields and the add-on boxes
// carry small offsets.
TEST_F(OrderWindow, ControlsStandWhereTheLayoutPutsThem) {
    const struct {
        QWidget* control;
        QRect geometry;
    } cases[] = {
        {ui().Panel1, {1, 1, 625, 200}},        {ui().edName, {98, 5, 269, 23}},
        {ui().edCompany, {98, 29, 269, 23}},    {ui().edAddress1, {98, 54, 269, 23}},
        {ui().edCity, {98, 78, 269, 23}},       {ui().edCountry, {98, 102, 95, 23}},
        {ui().EdPin, {272, 102, 95, 23}},       {ui().edVoice, {98, 126, 269, 23}},
        {ui().edFax, {98, 151, 269, 23}},       {ui().edEmail, {98, 175, 269, 23}},
        {ui().rgPayment, {379, 4, 238, 99}},    {ui().pnlCredit, {379, 107, 238, 89}},
        {ui().edCardNo, {93, 10, 138, 23}},     {ui().edExpire, {93, 34, 138, 23}},
        {ui().edCardHolder, {93, 59, 138, 23}}, {ui().pnlWWW, {379, 107, 238, 88}},
        {ui().Label6, {5, 8, 226, 66}},         {ui().Panel2, {6, 207, 419, 193}},
        {ui().cbReport, {8, 4, 405, 17}},       {ui().CBMap, {8, 124, 405, 17}},
        {ui().CBAll, {8, 148, 405, 17}},        {ui().btcancel, {524, 408, 97, 33}},
        {ui().btPrint, {414, 408, 97, 33}},     {ui().Panel3, {426, 207, 195, 193}},
        {ui().Panel5, {6, 405, 395, 39}},       {ui().PnlPrice, {220, 8, 165, 24}},
        {ui().ComboBox1, {5, 8, 206, 24}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.control->geometry(), c.geometry) << c.control->objectName().toStdString();
    }
    // Labels size themselves to their text; the right-justified one keeps its right edge.
    EXPECT_EQ(ui().Label4->geometry().right(), 96);
    // Since right() is the last pixel column, 96 leaves column 97 free before the edits, which
    // start at x 98.
    EXPECT_EQ(ui().Label4->geometry().top(), 80);
    EXPECT_TRUE(ui().Label6->wordWrap());
}

// The expected texts are built from the vendor constants, so the test follows the vendor data
// rather than fixed strings.
TEST_F(OrderWindow, VendorBlockAndWebNoteComeFromTheVendorData) {
    EXPECT_EQ(ui().Label28->text(), vendor::companyName);
    EXPECT_EQ(ui().Label35->text(), vendor::orderPhone + " US orders only");
    EXPECT_EQ(ui().Label31->text(), vendor::voicePhone + " voice");
    EXPECT_EQ(ui().Label32->text(), vendor::faxPhone + " fax");
    EXPECT_EQ(ui().Label33->text(), vendor::bbsPhone + " BBS");
    EXPECT_EQ(ui().Label34->text(), vendor::webAddress);
    EXPECT_TRUE(ui().Label6->text().contains(vendor::webAddress));
    for (const QString& phone :
         {vendor::orderPhone, vendor::voicePhone, vendor::faxPhone, vendor::bbsPhone}) {
        EXPECT_TRUE(phone.contains(" 555-")) << phone.toStdString();
    }
    // boundingRect with TextWordWrap inside the label's own size gives the height the wrapped note
    // needs; more than the label's height would clip its last lines.
    const QRect note = ui().Label6->fontMetrics().boundingRect(
        QRect(QPoint(0, 0), ui().Label6->size()), Qt::TextWordWrap, ui().Label6->text());
    EXPECT_LE(note.height(), ui().Label6->height()) << "the web note is cut off";
    // Every vendor line fits the block, so none is cut off.
    for (QWidget* label : ui().Panel3->findChildren<QWidget*>()) {
        // A right edge of at most width - 3 keeps every child of Panel3 at least two pixels inside
        // the panel's right edge.
        EXPECT_LE(label->geometry().right(), ui().Panel3->width() - 3)
            << label->objectName().toStdString();
    }
}

// The card fields are filled and one add-on is ticked first. That shows that hiding and showing
// pnlCredit clears no text and leaves the total alone. The cases end on method 0, so the window
// finishes as it started.
TEST_F(OrderWindow, PaymentMethodShowsItsPanelAndCardFieldsKeepTheirText) {
    ui().edCardNo->setText("4111 1111 1111 1111");
    ui().edCardHolder->setText("J. Doe");
    ui().cbFax->click();
    const QString totalBefore = total();
    const struct {
        int method;
        bool card, web;
    } cases[] = {{2, false, false}, {1, true, false}, {3, false, true}, {0, true, false}};
    for (const auto& c : cases) {
        selectPayment(c.method);
        EXPECT_EQ(ui().rgPayment->itemIndex(), c.method);
        EXPECT_EQ(ui().pnlCredit->isVisible(), c.card) << c.method;
        EXPECT_EQ(ui().pnlWWW->isVisible(), c.web) << c.method;
        EXPECT_EQ(ui().edCardNo->text(), "4111 1111 1111 1111");
        EXPECT_EQ(ui().edCardHolder->text(), "J. Doe");
        EXPECT_EQ(total(), totalBefore) << "payment is no input of the price";
    }
}

TEST_F(OrderWindow, TabWalksTheFieldsAndSkipsTheHiddenCardPanel) {
    const QStringList common = {"cbReport", "cbEvent", "cbLabel",  "cbFax",   "cbArchive",
                                "CBMap",    "CBAll",   "btcancel", "btPrint", "ComboBox1"};
    const QStringList head = {"edName", "edCompany", "edAddress1", "edCity",  "edCountry",
                              "EdPin",  "edVoice",   "edFax",      "edEmail", "rgPayment"};
    const QStringList card = {"edCardNo", "edExpire", "edCardHolder"};
    // walk starts at edName and presses Tab once more than there are stops, so the list ends back
    // on edName, which shows that the order wraps around.
    auto walk = [&] {
        ui().edName->setFocus();
        QStringList seen;
        for (qsizetype i = 0; i <= head.size() + card.size() + common.size(); ++i) {
            seen << focused();
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        }
        return seen;
    };
    EXPECT_EQ(walk(), head + card + common + QStringList{"edName"});
    // Check/cash (item 2) hides pnlCredit, so Tab goes straight from rgPayment to cbReport. Only
    // the head plus one step is compared.
    selectPayment(2);
    EXPECT_EQ(walk().mid(0, head.size() + 1), head + QStringList{"cbReport"});
    // Arrow keys move the selection within the group and count as a click.
    ui().rgPayment->button(2)->setFocus();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
    EXPECT_EQ(ui().rgPayment->itemIndex(), 3);
    EXPECT_TRUE(ui().pnlWWW->isVisible());
}

// The name, an add-on, shipping and payment are all changed first, so that a No answer can be seen
// to keep each of them.
TEST_F(OrderWindow, CancelAnsweredNoChangesNothing) {
    ui().edName->setText("Jane Doe");
    ui().cbEvent->click();
    selectShipping(2);
    selectPayment(1);
    const QString totalBefore = total();
    // The answer is queued before the click because it is applied as soon as the box comes up.
    dialogs.then(ScriptedDialogs::press("&No"));
    ui().btcancel->click();
    ASSERT_EQ(dialogs.shown().size(), 1u);
    const auto& box = dialogs.shown()[0];
    EXPECT_EQ(box.title, "Confirm");
    EXPECT_EQ(box.text, "Cancel the registration form?");
    EXPECT_EQ(box.icon, QMessageBox::Question);
    EXPECT_EQ(box.buttons, QStringList({"&Yes", "&No"}));
    EXPECT_EQ(box.defaultButton, "&Yes");
    EXPECT_EQ(box.escapeButton, "&No");
    EXPECT_TRUE(form->isVisible());
    EXPECT_EQ(ui().edName->text(), "Jane Doe");
    EXPECT_TRUE(ui().cbEvent->isChecked());
    EXPECT_EQ(ui().ComboBox1->currentIndex(), 2);
    EXPECT_EQ(ui().rgPayment->itemIndex(), 1);
    EXPECT_EQ(total(), totalBefore);
}

TEST_F(OrderWindow, CancelClosesOnAnyAnswerButNo) {
    const struct {
        const char* name;
        ScriptedDialogs::Answer answer;
        bool closes;
    } cases[] = {
        {"Yes", ScriptedDialogs::press("&Yes"), true},
        {"Enter", ScriptedDialogs::key(Qt::Key_Return), true},
        {"close box", ScriptedDialogs::closeBox(), true},
        {"Escape", ScriptedDialogs::key(Qt::Key_Escape), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A closing case hides the window, so each case shows it again and makes a fresh spy.
        // Escape picks the escape button No, so only that case keeps the window open; Enter picks
        // the default Yes.
        form->show();
        QSignalSpy closed(form.get(), &platform::Form::closed);
        dialogs.then(c.answer);
        ui().btcancel->click();
        EXPECT_EQ(form->isVisible(), !c.closes);
        EXPECT_EQ(closed.count(), c.closes ? 1 : 0);
    }
}

// Enter in an edit field clicks the default button btPrint. With every field empty, printing stops
// at the Error box for the first required field, and that box moves focus to edName. Escape from
// there reaches the cancel button, which brings the second box.
TEST_F(OrderWindow, EscapeAsksAndEnterPrintsFromAnEditField) {
    QSignalSpy printed(ui().btPrint, &QPushButton::clicked);
    ui().edCity->setFocus();
    dialogs.then(ScriptedDialogs::press("OK")); // the empty form's required-field box
    QTest::keyClick(ui().edCity, Qt::Key_Return);
    EXPECT_EQ(printed.count(), 1);
    ASSERT_EQ(dialogs.shown().size(), 1u);
    EXPECT_EQ(dialogs.shown().back().title, "Error");

    dialogs.then(ScriptedDialogs::press("&No"));
    QTest::keyClick(ui().edName, Qt::Key_Escape); // the box moved the focus there
    EXPECT_EQ(dialogs.shown().size(), 2u);

    // A focused button takes Enter itself.
    ui().btcancel->setFocus();
    dialogs.then(ScriptedDialogs::press("&No"));
    QTest::keyClick(ui().btcancel, Qt::Key_Return);
    EXPECT_EQ(dialogs.shown().size(), 3u);
    // The count stays 1 because that Enter went to the focused btcancel, not to the default
    // button.
    EXPECT_EQ(printed.count(), 1);
}

// Unlike btcancel, close() asks nothing: dialogs.shown stays empty and closed fires once.
TEST_F(OrderWindow, SystemCloseRequestClosesWithoutAsking) {
    QSignalSpy closed(form.get(), &platform::Form::closed);
    EXPECT_TRUE(form->close());
    EXPECT_FALSE(form->isVisible());
    EXPECT_EQ(closed.count(), 1);
    EXPECT_TRUE(dialogs.shown().empty());
}

// Each add-on costs 19.95, and shipping items 0 to 4 add 5, 10, 17, 10 and 10. For example, two
// add-ons with item 2 give 2 × 19.95 + 17 = 56.90. Six together cost 79.95, so row six (79.95 + 5
// = 84.95) is below row five (99.75 + 5 = 104.75). With no add-on the total is 0.00 whatever the
// shipping.
TEST_F(OrderWindow, TotalForEveryCountOfAddOnsAndEveryShipping) {
    // Rows: add-ons counted; columns: shipping items 0 to 4.
    const char* totals[7][5] = {
        {"0.00", "0.00", "0.00", "0.00", "0.00"},
        {"24.95", "29.95", "36.95", "29.95", "29.95"},
        {"44.90", "49.90", "56.90", "49.90", "49.90"},
        {"64.85", "69.85", "76.85", "69.85", "69.85"},
        {"84.80", "89.80", "96.80", "89.80", "89.80"},
        {"104.75", "109.75", "116.75", "109.75", "109.75"},
        {"84.95", "89.95", "96.95", "89.95", "89.95"},
    };
    for (int count = 0; count <= 6; ++count) {
        for (int i = 0; i < 6; ++i) {
            // Only boxes that differ from the wanted state are clicked, leaving the first count
            // ticked and the rest unticked, since every click recomputes.
            if (addOns()[i]->isChecked() != (i < count)) {
                addOns()[i]->click();
            }
        }
        for (int shipping = 0; shipping < 5; ++shipping) {
            selectShipping(shipping);
            EXPECT_EQ(total(), QString("Total Price: $") + totals[count][shipping])
                << count << " add-ons, shipping " << shipping;
        }
    }
    // No shipping item selected: no charge.
    ui().ComboBox1->setCurrentIndex(-1);
    // GetCost is called directly to recompute. With all six still ticked and no shipping item
    // selected, the total is 79.95 + 0.
    form->GetCost();
    EXPECT_EQ(total(), "Total Price: $79.95");
}

TEST_F(OrderWindow, AllAddOnsBoxCountsAsSixWithoutTickingTheOthers) {
    // CBAll is priced as six without ticking the others: 79.95 + 5 = 84.95. While it is ticked,
    // ticking two boxes changes nothing; unticking it falls back to those two, 2 × 19.95 + 5 =
    // 44.90.
    ui().CBAll->click();
    EXPECT_EQ(total(), "Total Price: $84.95");
    for (QCheckBox* box : addOns()) {
        EXPECT_FALSE(box->isChecked());
    }
    ui().cbReport->click();
    ui().cbLabel->click();
    EXPECT_EQ(total(), "Total Price: $84.95");
    ui().CBAll->click();
    EXPECT_EQ(total(), "Total Price: $44.90");
    // Ticking all six leaves the box for all of them alone.
    for (QCheckBox* box : {ui().cbEvent, ui().cbFax, ui().cbArchive, ui().CBMap}) {
        box->click();
    }
    EXPECT_EQ(total(), "Total Price: $84.95");
    EXPECT_FALSE(ui().CBAll->isChecked());
}

TEST_F(OrderWindow, ShippingPickedWithTheKeyboardRecomputes) {
    ui().cbReport->click();
    ui().ComboBox1->setFocus();
    // Down moves from item 0 to item 1, which adds $10: 19.95 + 10 = 29.95.
    QTest::keyClick(ui().ComboBox1, Qt::Key_Down);
    EXPECT_EQ(ui().ComboBox1->currentText(), "Priority (2nd Day) ($10)");
    EXPECT_EQ(total(), "Total Price: $29.95");
}

TEST_F(OrderWindow, EditFieldsAreNamedAndLabelledByTheLabelBesideThem) {
    const struct {
        QLineEdit* field;
        QLabel* label;
        const char* name;
    } cases[] = {
        {ui().edName, ui().Label1, "Name:"},
        {ui().edCompany, ui().Label5, "Company:"},
        {ui().edAddress1, ui().Label2, "Address:"},
        {ui().edCity, ui().Label4, "City, State. Zip:"},
        {ui().edCountry, ui().Label8, "Country:"},
        {ui().EdPin, ui().Label3, "Serial No:"},
        {ui().edVoice, ui().Label9, "Voice Phone:"},
        {ui().edFax, ui().Label10, "Fax Phone:"},
        {ui().edEmail, ui().Label11, "Email:"},
        {ui().edCardNo, ui().Label22, "Card No:"},
        {ui().edExpire, ui().Label23, "Exp Date:"},
        {ui().edCardHolder, ui().Label24, "Holder's name:"},
    };
    // Each edit's accessible name is its label's text, and its Label relation holds exactly one
    // entry, the label beside it.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QAccessibleInterface* field = accessible(c.field);
        EXPECT_EQ(field->role(), QAccessible::EditableText);
        EXPECT_EQ(field->text(QAccessible::Name), c.name);
        const auto labelledBy = field->relations(QAccessible::Label);
        ASSERT_EQ(labelledBy.size(), 1);
        EXPECT_EQ(labelledBy[0].first->object(), c.label);
    }
}

TEST_F(OrderWindow, TotalIsReadAsTextAndFollowsEachChange) {
    QAccessibleInterface* price = accessible(ui().PnlPrice);
    EXPECT_EQ(price->role(), QAccessible::StaticText);
    EXPECT_EQ(price->text(QAccessible::Name), "Total Price: $0.00");
    ASSERT_NE(price->textInterface(), nullptr);
    EXPECT_EQ(price->textInterface()->text(0, price->textInterface()->characterCount()),
              "Total Price: $0.00");

    // Without a marker every new caption is recorded. Here that is 19.95 + 5, then item 2 at 19.95
    // + 17 = 36.95, then CBAll at 79.95 + 17 = 96.95. cbLabel leaves the total at 96.95, so no
    // fourth caption is heard.
    const Captions heard(ui().PnlPrice);
    ui().cbReport->click();
    selectShipping(2);
    ui().CBAll->click();   // counts as six: the total changes
    ui().cbLabel->click(); // all six still: the total stays, nothing to hear
    EXPECT_EQ(heard.shown,
              QStringList({"Total Price: $24.95", "Total Price: $36.95", "Total Price: $96.95"}));
    EXPECT_EQ(price->textInterface()->text(0, price->textInterface()->characterCount()),
              "Total Price: $96.95");
    // A panel's own accessible name wins over its caption; the others have one.
    EXPECT_EQ(accessible(ui().Panel5)->role(), QAccessible::Grouping);
    EXPECT_EQ(accessible(ui().Panel5)->text(QAccessible::Name), "Shipping and total");
    EXPECT_EQ(accessible(ui().Panel5)->textInterface(), nullptr) << "no caption, no text";
}

TEST_F(OrderWindow, EveryUserChangeRecomputesTheTotalExactlyOnce) {
    // Each way of changing an input must recompute exactly once. The totals chain from case to
    // case: three add-ons give 64.85, and shipping item 1 then gives 3 × 19.95 + 10 = 69.85.
    const auto toggleAction = [](QWidget* w) {
        accessible(w)->actionInterface()->doAction(QAccessibleActionInterface::toggleAction());
    };
    const auto wheelDown = [](QWidget* w) {
        // A delta of -120 is one wheel step downward, moving ComboBox1 from item 1 to item 2: 3 ×
        // 19.95 + 17 = 76.85.
        QWheelEvent wheel(QPointF(5, 5), w->mapToGlobal(QPointF(5, 5)), {}, {0, -120}, Qt::NoButton,
                          Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(w, &wheel);
    };
    const struct {
        const char* how;
        std::function<void(Ui::TfrmRegister&)> change;
        const char* total;
    } cases[] = {
        {"mouse", [](auto& ui) { QTest::mouseClick(ui.cbReport, Qt::LeftButton); }, "24.95"},
        {"Space", [](auto& ui) { QTest::keyClick(ui.cbEvent, Qt::Key_Space); }, "44.90"},
        {"Toggle action", [&](auto& ui) { toggleAction(ui.cbLabel); }, "64.85"},
        {"Toggle action on all", [&](auto& ui) { toggleAction(ui.CBAll); }, "84.95"},
        {"untick by Toggle action", [&](auto& ui) { toggleAction(ui.CBAll); }, "64.85"},
        {"shipping by arrow key", [](auto& ui) { QTest::keyClick(ui.ComboBox1, Qt::Key_Down); },
         "69.85"},
        {"shipping by wheel", [&](auto& ui) { wheelDown(ui.ComboBox1); }, "76.85"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.how);
        {
            // Once the new total is heard, the marker replaces it; a second
            // run of the handler for the same change would put the total back.
            const Captions heard(ui().PnlPrice, QStringLiteral("marker"));
            c.change(ui());
            EXPECT_EQ(heard.shown, QStringList{QString("Total Price: $") + c.total});
            EXPECT_EQ(total(), "marker");
        }
        form->GetCost(); // the total in place of the marker for the next change
    }
}

// End selects the last shipping item, number 4, which adds 10: 29.95. FormCreate then sets item 0
// from code; the total stays 29.95 instead of 24.95 and nothing is heard, so only user changes
// recompute.
TEST_F(OrderWindow, ShippingSetFromCodeChangesNothingElse) {
    ui().cbReport->click();
    ui().ComboBox1->setFocus();
    QTest::keyClick(ui().ComboBox1, Qt::Key_End);
    ASSERT_EQ(total(), "Total Price: $29.95");
    const Captions heard(ui().PnlPrice);
    form->FormCreate(form.get()); // sets the first shipping item again
    EXPECT_EQ(ui().ComboBox1->currentIndex(), 0);
    EXPECT_EQ(total(), "Total Price: $29.95") << "setting the item from code fired a change";
    EXPECT_TRUE(heard.shown.isEmpty());
}

// Run by the order_tests.regional_de_DE entry under LC_ALL=de_DE.UTF-8.
TEST_F(OrderWindow, RegionalSettingsPlaceTheSymbolAndSeparator) {
    // The locale comes from the environment; this assert stops the remaining checks from failing
    // confusingly under another locale.
    ASSERT_EQ(QLocale::system().name(), "de_DE") << "run it with LC_ALL=de_DE.UTF-8";
    // The caption set at creation is stored text, so it keeps the dot and the leading dollar sign.
    // Each recompute formats with the system locale: a decimal comma, a no-break space, then the
    // dollar sign.
    EXPECT_EQ(total(), "Total Price: $0.00") << "the stored caption, whatever the settings";
    ui().cbReport->click();
    EXPECT_EQ(total(), QString::fromUtf8("Total Price: 24,95\u00A0$"));
    ui().cbReport->click();
    EXPECT_EQ(total(), QString::fromUtf8("Total Price: 0,00\u00A0$"));
}

} // namespace
