/*
 * Starts the program with the register form as its main form and runs it.
 */
#include "Register.h"
#include "platform/Application.h"

int main(int argc, char* argv[]) {
    platform::Application application(argc, argv);
    application.setTitle(QStringLiteral("Order"));
    application.createForm<TfrmRegister>();
    return application.run();
}
