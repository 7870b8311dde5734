// A top-level window that behaves like a fixed dialog: no close box, fixed
// client size, centred when first shown, Enter for the default button and
// Escape for the cancel button.
#pragma once

#include <QWidget>

class QPushButton;

namespace platform {

class Form : public QWidget {
    Q_OBJECT
public:
    explicit Form(QWidget* parent = nullptr);

    // Ends construction: sizes and fonts from the stored description are
    // fixed, then OnCreate runs.
    void create();
    bool isCreated() const { return created_; }

    // The buttons that Enter and Escape press (the ones marked default and cancel).
    QPushButton* defaultButton() const;
    QPushButton* cancelButton() const;

signals:
    void created(); // OnCreate
    void closed();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    bool created_ = false;
    bool shown_ = false;
};

} // namespace platform
