// The order window. Its controls hold the whole order; they are public, as
// the other parts of the program read the order straight from them.
#pragma once

#include "platform/Form.h"
#include "platform/PrintDialog.h"
#include "platform/SaveDialog.h"
#include "ui_Register.h"

class TfrmRegister : public platform::Form {
    Q_OBJECT
public:
    explicit TfrmRegister(QWidget* parent = nullptr);

    Ui::TfrmRegister ui;
    // The dialogs of "Print form", on the program's printer object.
    platform::PrintDialog PrintDialog1;
    platform::SaveDialog SaveDialog1;

    // Event handlers, wired in the constructor.
    void PrintClick(QObject* sender);
    void rgPaymentClick(QObject* sender);
    void btcancelClick(QObject* sender);
    void cbReportClick(QObject* sender);
    void FormCreate(QObject* sender);

    // Writes the total of the ticked add-ons and the shipping into PnlPrice.
    void GetCost();
};
