#include "Register.h"

#include "SixByteReal.h"
#include "VendorInfo.h"
#include "platform/Currency.h"
#include "platform/Cursor.h"
#include "platform/Dialogs.h"
#include "platform/Events.h"
#include "platform/Printer.h"
#include "platform/ShortDate.h"
#include "platform/TextOutput.h"

#include <QDate>
#include <QSignalBlocker>

#include <iterator>
#include <limits>

namespace {

// Price of the add-ons by how many are ordered; all six are cheaper than five.
constexpr std::array<SixByteReal, 7> addOnPrice = {{
    {{0x00, 0x00, 0x00, 0x00, 0x00, 0x00}}, // 0.00
    {{0x85, 0x9A, 0x99, 0x99, 0x99, 0x1F}}, // 19.95
    {{0x86, 0x9A, 0x99, 0x99, 0x99, 0x1F}}, // 39.90
    {{0x86, 0x66, 0x66, 0x66, 0x66, 0x6F}}, // 59.85
    {{0x87, 0x9A, 0x99, 0x99, 0x99, 0x1F}}, // 79.80
    {{0x87, 0x00, 0x00, 0x00, 0x80, 0x47}}, // 99.75
    {{0x87, 0x66, 0x66, 0x66, 0xE6, 0x1F}}, // 79.95
}};

// Shipping charge by the item of the shipping list; nothing without an item.
long double shippingCharge(int itemIndex) {
    constexpr std::array<long double, 5> charge = {5.0L, 10.0L, 17.0L, 10.0L, 10.0L};
    return itemIndex >= 0 && itemIndex < static_cast<int>(charge.size()) ? charge[itemIndex] : 0.0L;
}

// The order's fields have no length limit; Qt's edits stop at 32767 characters
// unless told otherwise, which would cut a pasted value without a word.
void unlimitedLength(QWidget& form) {
    for (QLineEdit* edit : form.findChildren<QLineEdit*>()) {
        edit->setMaxLength(std::numeric_limits<int>::max());
    }
}

// The vendor block and the web-site note come from the one configuration place.
void showVendor(Ui::TfrmRegister& ui) {
    ui.Label28->setText(vendor::companyName);
    ui.Label29->setText(vendor::postalBox);
    ui.Label30->setText(vendor::cityStateZip());
    ui.Label35->setText(vendor::orderPhone + QStringLiteral(" US orders only"));
    ui.Label31->setText(vendor::voicePhone + QStringLiteral(" voice"));
    ui.Label32->setText(vendor::faxPhone + QStringLiteral(" fax"));
    ui.Label33->setText(vendor::bbsPhone + QStringLiteral(" BBS"));
    ui.Label34->setText(vendor::webAddress);
    ui.Label6->setText(QStringLiteral("Register on-line at our secure web site, ") +
                       vendor::webAddress +
                       QStringLiteral(", and get the add-ons electronically: no shipping costs."));
}

// The payment line's value for the payment method.
QString paymentText(int method) {
    switch (method) {
    case 0:
        return QStringLiteral("Visa/Mastercard");
    case 1:
        return QStringLiteral("American Express");
    case 2:
        return QStringLiteral("Check/Cash (US funds)");
    default:
        return {};
    }
}

// The text filled with blanks to `width` characters as they go out: counted
// in the bytes of the output's code page, so a character of a double-byte
// page counts two, whatever its length in UTF-16.
QString padded(const QString& text, qsizetype width) {
    const qsizetype length = orderOutput().codePage().encode(text).size();
    return length < width ? text + QString(width - length, u' ') : text;
}

} // namespace

const QString TfrmRegister::pdfFileType = QStringLiteral("PDF document (*.pdf)");

TextOutput& orderOutput() {
    static TextOutput output;
    return output;
}

TfrmRegister::TfrmRegister(QWidget* parent) : platform::Form(parent) {
    ui.setupUi(this);
    showVendor(ui);
    unlimitedLength(*this);
    SaveDialog1.setTitle(QStringLiteral("Save order form as text file"));
    SaveDialog1.setFileName(QStringLiteral("order.txt"));
    SaveDialog1.setDefaultExt(QStringLiteral("txt"));
    // The text as ever first; the PDF is the order as it would print.
    SaveDialog1.setFilter({QStringLiteral("Text file (*.txt)"), pdfFileType});

    // Events wired to their handlers by name.
    using platform::wire;
    wire(this, &platform::Form::created, this, &TfrmRegister::FormCreate);
    wire(ui.rgPayment, &platform::RadioGroup::itemClicked, this, &TfrmRegister::rgPaymentClick);
    // Every change of a box or of the shipping item, however the user makes it
    // (mouse, keyboard or an assistive tool's action), not only a click.
    for (QCheckBox* box : addOnBoxes()) {
        wire(box, &QCheckBox::toggled, this, &TfrmRegister::cbReportClick);
    }
    wire(ui.CBAll, &QCheckBox::toggled, this, &TfrmRegister::cbReportClick);
    wire(ui.ComboBox1, &QComboBox::currentIndexChanged, this, &TfrmRegister::cbReportClick);
    wire(ui.btcancel, &QPushButton::clicked, this, &TfrmRegister::btcancelClick);
    wire(ui.btPrint, &QPushButton::clicked, this, &TfrmRegister::PrintClick);
}

void TfrmRegister::FormCreate(QObject*) {
    setWindowTitle(QStringLiteral("Registration Form for Corvanta Personal Add-Ons"));
    ui.cbReport->setText(QStringLiteral("Orlenta (Create Custom Reports)"));
    ui.cbEvent->setText(QStringLiteral("Brisola (Print today's schedule each morning)"));
    ui.cbLabel->setText(QStringLiteral("Tamerin (Create custom labels)"));
    ui.cbFax->setText(QStringLiteral("Quorvel (Broadcast faxing using WinFax)"));
    ui.cbArchive->setText(QStringLiteral("Pellaton (Increase performance by archiving databases)"));
    ui.CBMap->setText(QStringLiteral("Ziventa (Graphically map data for marketing analysis)"));
    ui.lblCost->setText(QStringLiteral("$19.95 each"));
    ui.LblTotalCost->setText(QStringLiteral("All six for $79 (Save $40)"));
    // Setting the item from code fires no change.
    const QSignalBlocker silent(ui.ComboBox1);
    ui.ComboBox1->setCurrentIndex(0);
}

void TfrmRegister::rgPaymentClick(QObject*) {
    const int method = ui.rgPayment->itemIndex();
    ui.pnlWWW->setVisible(method == 3);
    ui.pnlCredit->setVisible(method == 0 || method == 1);
}

void TfrmRegister::btcancelClick(QObject*) {
    using platform::MessageButton;
    if (platform::showMessageBox(
            QStringLiteral("Cancel the registration form?"), platform::MessageType::Confirmation,
            {MessageButton::Yes, MessageButton::No}) == platform::ModalResult::No) {
        return;
    }
    close();
}

void TfrmRegister::cbReportClick(QObject*) {
    GetCost();
}

void TfrmRegister::PrintClick(QObject*) {
    // A web order is placed on the vendor's site, however much is filled in.
    if (ui.rgPayment->itemIndex() == 3) {
        platform::showPlainMessage(
            QStringLiteral("You can place your order at our secure web site and get the "
                           "software electronically.  Go to our web site at ") +
            vendor::webUrl() + QStringLiteral(" to place your order."));
        return;
    }
    if (emptyFields()) {
        return;
    }
    if (!PrintDialog1.execute(this)) {
        return;
    }
    TextOutput& output = orderOutput();
    Printer& printer = PrintDialog1.printer();
    if (PrintDialog1.printToFile()) {
        if (!SaveDialog1.execute(this)) {
            return;
        }
        if (SaveDialog1.filter().value(SaveDialog1.fileType()) == pdfFileType) {
            output.assignPdfFile(printer, SaveDialog1.fileName());
        } else {
            output.assignFile(SaveDialog1.fileName());
        }
        // Card number, expiry date and holder: for the customer's eyes only.
        output.setOwnerOnly(paysByCard());
    } else {
        output.assignPrinter(printer);
    }
    output.rewrite();
    if (printer.printing()) {
        // The job has begun (on paper or into the PDF): the font applies from
        // its first line on.
        CanvasFont& font = printer.canvasFont();
        font.setName(QStringLiteral("Courier"));
        font.setSize(12);
        font.setPitch(FontPitch::Fixed);
    }
    DoUSAorderForm();
}

bool TfrmRegister::paysByCard() const {
    const int method = ui.rgPayment->itemIndex();
    return method == 0 || method == 1;
}

void TfrmRegister::GetCost() {
    int count = 0;
    for (const QCheckBox* box : addOnBoxes()) {
        count += box->isChecked() ? 1 : 0;
    }
    if (ui.CBAll->isChecked()) {
        count = 6;
    }
    SixByteReal amount = addOnPrice[static_cast<std::size_t>(count)];
    if (SixByteToExtended(amount) > 0) {
        ExtendedToSixByte(SixByteToExtended(amount) + shippingCharge(ui.ComboBox1->currentIndex()),
                          amount);
    }
    ui.PnlPrice->setCaption(QStringLiteral("Total Price: ") +
                            platform::currencyText(SixByteToExtended(amount)));
}

std::array<QCheckBox*, 6> TfrmRegister::addOnBoxes() const {
    return {ui.cbReport, ui.cbEvent, ui.cbLabel, ui.cbFax, ui.cbArchive, ui.CBMap};
}

bool TfrmRegister::emptyFields() {
    const struct {
        QLineEdit* field;
        const char* name;
    } required[] = {
        {ui.edName, "Name"},
        {ui.edAddress1, "Address1"},
        {ui.edCity, "City"},
        {ui.edVoice, "Voice phone"},
        {ui.EdPin, "Corvanta Personal for Windows Serial Number"},
        {ui.edCardNo, "Credit card number"},
        {ui.edExpire, "Credit card expiration date"},
        {ui.edCardHolder, "Card holder's name"},
    };
    // The last three, the card fields, count only while a card method shows them.
    constexpr std::size_t withoutCard = 5;
    const std::size_t checked = ui.rgPayment->itemIndex() < 2 ? std::size(required) : withoutCard;
    for (std::size_t i = 0; i < checked; ++i) {
        if (!required[i].field->text().isEmpty()) {
            continue;
        }
        // Before the box, so that the caret stands in the field when it closes.
        required[i].field->setFocus();
        platform::showMessageBox(QStringLiteral("We cannot process your order without the ") +
                                     QString::fromLatin1(required[i].name) +
                                     QStringLiteral(" field.\rPlease fill it in."),
                                 platform::MessageType::Error, {platform::MessageButton::Ok});
        return true;
    }
    return false;
}

void TfrmRegister::do1(const QString& text) {
    TextOutput& output = orderOutput();
    output.write(QStringLiteral("   ") + text);
    output.writeLine();
}

void TfrmRegister::do2(const QString& label, const QString& value) {
    TextOutput& output = orderOutput();
    output.write(QStringLiteral("   ") + padded(label, 25) + u' ' + padded(value, 40));
    output.writeLine();
}

void TfrmRegister::DoUSAorderForm() {
    const platform::WaitCursor hourglass;
    TextOutput& output = orderOutput();
    // A failed line leaves by an exception: the output is closed all the same
    // (before the cursor comes back), and the window's error box reports it.
    const TextOutputGuard closing(output);
    const auto blank = [&output] { output.writeLine(); };
    const int method = ui.rgPayment->itemIndex();
    const bool card = paysByCard();

    blank();
    // The trademark sign is the program's own 8-bit text: the byte 0xAE in
    // every code page, as in Windows-1252.
    output.write(u"   Invoice for Corvanta");
    output.writeBytes("\xAE");
    output.write(QStringLiteral(" Personal Add-Ons ") +
                 platform::shortDateText(QDate::currentDate()));
    output.writeLine();
    blank();
    blank();
    do2(QStringLiteral("Name:"), ui.edName->text());
    do2(QStringLiteral("Company:"), ui.edCompany->text());
    do2(QStringLiteral("Address:"), ui.edAddress1->text());
    do2(QStringLiteral("City:"), ui.edCity->text());
    do2(QStringLiteral("Country:"), ui.edCountry->text());
    blank();
    do2(QStringLiteral("Voice:"), ui.edVoice->text());
    do2(QStringLiteral("FAX:"), ui.edFax->text());
    do2(QStringLiteral("Email:"), ui.edEmail->text());
    blank();
    do2(QStringLiteral("Serial Number:"), ui.EdPin->text());
    blank();
    do2(QStringLiteral("Disk size:"), QStringLiteral("3 1/2\" high density only"));
    blank();
    do2(QStringLiteral("Payment method:"), paymentText(method));
    blank();
    if (card) {
        do2(QStringLiteral("Card number:"), ui.edCardNo->text());
        blank();
        do2(QStringLiteral("Card expire date:"), ui.edExpire->text());
        blank();
        do2(QStringLiteral("Card holder:"), ui.edCardHolder->text());
        blank();
        blank();
        do2(QStringLiteral("Card holder's Signature:"),
            QStringLiteral("___________________________________________"));
    }
    blank();
    do1(QStringLiteral("Ordering"));
    // "All Add-Ons above" orders all six: the document names each of them.
    const bool all = ui.CBAll->isChecked();
    for (const QCheckBox* box : addOnBoxes()) {
        if (all || box->isChecked()) {
            do2({}, box->text());
        }
    }
    blank();
    do1(QStringLiteral("Shipping "));
    do2({}, ui.ComboBox1->currentText());
    blank();
    do2({}, ui.PnlPrice->caption() + QStringLiteral(" in US Funds"));
    blank();
    do1(QStringLiteral("Remit to"));
    blank();
    const QStringList vendorLines = vendor::remitToLines();
    for (qsizetype i = 0; i < vendorLines.size(); ++i) {
        // Blank lines after the address and after the phone numbers.
        if (i == 3 || i == 7) {
            blank();
        }
        do1(vendorLines[i]);
    }
    blank();
    blank();
    do1(QStringLiteral("There is no printed manual."));
    output.close();
}
