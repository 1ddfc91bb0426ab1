// The application object: the last stop for exceptions that no window handled.
#include "app/app.h"

#include "utils/bytebuffer.h"
#include "utils/dialogs.h"

App::App(int& argc, char** argv) : QApplication(argc, argv) {}

bool App::notify(QObject* receiver, QEvent* event) {
    try {
        return QApplication::notify(receiver, event);
    } catch (const std::exception& e) {
        failure::report(e);
    } catch (...) {
        failure::reportUnknown();
    }
    return false;
}

namespace failure {

void report(const std::exception& e) {
    if (dynamic_cast<const OutOfBounds*>(&e))
        dialogs::message(QStringLiteral("An OutOfBounds Exception error has occurred!"));
    // Every other failure is dropped: the operation that raised it has ended and the
    // program goes on with what it had already changed.
}

void reportUnknown() {}

} // namespace failure
