// The application object: its title, the main form, the message loop, and the
// last line of defence that keeps exceptions out of Qt's event loop.
#pragma once

#include <QApplication>
#include <QString>

#include <memory>
#include <vector>

namespace platform {

class Form;

class Application : public QApplication {
    Q_OBJECT
public:
    Application(int& argc, char** argv);
    ~Application() override;

    // Names the program and captions the plain message boxes.
    void setTitle(const QString& title);
    QString title() const { return title_; }

    // Creates a form, runs its OnCreate and keeps it; the first one created
    // becomes the main form, whose closing ends the message loop.
    template <class T> T& createForm() {
        auto form = std::make_unique<T>();
        T& result = *form;
        adopt(std::move(form));
        return result;
    }
    Form* mainForm() const { return mainForm_; }

    // Shows the main form and dispatches events until it closes.
    int run();

    bool notify(QObject* receiver, QEvent* event) override;

private:
    void adopt(std::unique_ptr<Form> form);

    QString title_;
    Form* mainForm_ = nullptr;
    std::vector<std::unique_ptr<Form>> forms_;
};

// The title of the running application ("" before one is set).
QString applicationTitle();

} // namespace platform
