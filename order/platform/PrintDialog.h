// The print dialog of the order window: Qt's own, on the printer object.
#pragma once

class Printer;
class QWidget;

namespace platform {

// The program's one printer object: the printer chosen in the print dialog
// stays the current printer until the program ends. Made on first use and
// destroyed with the application object.
Printer& printerObject();

class PrintDialog {
public:
    explicit PrintDialog(Printer& printer);
    // On the program's printer object.
    PrintDialog();

    // Shows the dialog modally on the current printer, offering print to file
    // and no page range, selection or current page. Returns true for OK, which
    // makes the printer chosen the current one and takes the print-to-file
    // choice; Cancel leaves both as they were. Without a default printer (or
    // without any printer, or any print system) it opens on print to file.
    bool execute(QWidget* parent = nullptr);

    // Whether print to file was chosen when the dialog last closed with OK.
    bool printToFile() const;

    Printer& printer() { return printer_; }

private:
    Printer& printer_;
};

} // namespace platform
