#include "Application.h"

#include "Dialogs.h"
#include "Fonts.h"
#include "Form.h"

#include <csignal>
#include <stdexcept>

namespace platform {

Application::Application(int& argc, char** argv) : QApplication(argc, argv) {
    // A reader that goes away must fail the write (EPIPE, an error box), not
    // end the program; whether a platform plugin ignores the signal is luck.
    std::signal(SIGPIPE, SIG_IGN);
    installFontSubstitutes();
    // The main form ends the program itself; a closing message box must not.
    setQuitOnLastWindowClosed(false);
}

Application::~Application() {
    // Forms are widgets: they must go while the application object still exists.
    forms_.clear();
}

void Application::setTitle(const QString& title) {
    title_ = title;
    setApplicationName(title);
}

void Application::adopt(std::unique_ptr<Form> form) {
    Form* created = form.get();
    forms_.push_back(std::move(form));
    if (mainForm_ == nullptr) {
        mainForm_ = created;
        // Terminate, not quit(): a quit request would ask the closing form to
        // close again, which it refuses while its close is under way.
        connect(created, &Form::closed, this, [] { QCoreApplication::exit(0); });
    }
    created->create();
}

int Application::run() {
    if (mainForm_ != nullptr) {
        mainForm_->show();
    }
    return exec();
}

bool Application::notify(QObject* receiver, QEvent* event) {
    // Handlers are guarded where they are wired; this catches what slips past
    // (an event override that throws) before Qt's loop sees it.
    try {
        return QApplication::notify(receiver, event);
    } catch (const std::exception& e) {
        showExceptionBox(e);
    } catch (...) {
        showExceptionBox(std::runtime_error("Unknown exception"));
    }
    return false;
}

QString applicationTitle() {
    auto* app = qobject_cast<Application*>(QCoreApplication::instance());
    return app != nullptr ? app->title() : QString();
}

} // namespace platform
