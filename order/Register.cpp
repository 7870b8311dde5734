#include "Register.h"

#include "SixByteReal.h"
#include "VendorInfo.h"
#include "platform/Currency.h"
#include "platform/Dialogs.h"
#include "platform/Events.h"

#include <array>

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

} // namespace

TfrmRegister::TfrmRegister(QWidget* parent) : platform::Form(parent) {
    ui.setupUi(this);
    showVendor(ui);
    SaveDialog1.setTitle(QStringLiteral("Save order form as text file"));
    SaveDialog1.setFileName(QStringLiteral("order.txt"));
    SaveDialog1.setDefaultExt(QStringLiteral("txt"));

    // Events wired to their handlers by name.
    using platform::wire;
    wire(this, &platform::Form::created, this, &TfrmRegister::FormCreate);
    wire(ui.rgPayment, &platform::RadioGroup::itemClicked, this, &TfrmRegister::rgPaymentClick);
    for (QCheckBox* box :
         {ui.cbReport, ui.cbEvent, ui.cbLabel, ui.cbFax, ui.cbArchive, ui.CBMap, ui.CBAll}) {
        wire(box, &QCheckBox::clicked, this, &TfrmRegister::cbReportClick);
    }
    wire(ui.ComboBox1, &QComboBox::activated, this, &TfrmRegister::cbReportClick);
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

void TfrmRegister::PrintClick(QObject*) {}

void TfrmRegister::GetCost() {
    int count = 0;
    for (const QCheckBox* box :
         {ui.cbReport, ui.cbEvent, ui.cbLabel, ui.cbFax, ui.cbArchive, ui.CBMap}) {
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
