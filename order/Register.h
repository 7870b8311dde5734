// The order window. Its controls hold the whole order; they are public, as
// the other parts of the program read the order straight from them.
#pragma once

#include "platform/Form.h"
#include "platform/PrintDialog.h"
#include "platform/SaveDialog.h"
#include "ui_Register.h"

#include <array>

class QCheckBox;
class TextOutput;

// The order output: the one text output of this unit. "Print form" binds it
// to a file or to the printer and opens it; DoUSAorderForm writes the order
// document into it and closes it.
TextOutput& orderOutput();

class TfrmRegister : public platform::Form {
    Q_OBJECT
public:
    explicit TfrmRegister(QWidget* parent = nullptr);

    Ui::TfrmRegister ui;
    // The dialogs of "Print form", on the program's printer object.
    platform::PrintDialog PrintDialog1;
    platform::SaveDialog SaveDialog1;
    // The file type of SaveDialog1 that saves the order as it would print.
    static const QString pdfFileType;

    // Event handlers, wired in the constructor.
    void PrintClick(QObject* sender);
    void rgPaymentClick(QObject* sender);
    void btcancelClick(QObject* sender);
    void cbReportClick(QObject* sender);
    void FormCreate(QObject* sender);

    // Writes the total of the ticked add-ons and the shipping into PnlPrice.
    void GetCost();

    // True when a required field is empty; the first one has then been named
    // in an error box and holds the focus.
    bool emptyFields();

    // Whether the payment method is a card, whose number, expiry date and
    // holder go into the document.
    bool paysByCard() const;

    // Writes the order document from the controls into the open order output
    // and closes it.
    void DoUSAorderForm();
    // A text line: three blanks, then the text.
    void do1(const QString& text);
    // A field line: label and value in columns of 25 and 40 characters,
    // filled with blanks; longer texts are written whole. An empty label
    // stands for an absent one.
    void do2(const QString& label, const QString& value);

private:
    // The six add-on boxes in window order ("All" not among them).
    std::array<QCheckBox*, 6> addOnBoxes() const;
};
