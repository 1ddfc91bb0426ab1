// The application object: the last stop for exceptions that no window handled.
#pragma once

#include <QApplication>

class App : public QApplication {
    Q_OBJECT
public:
    App(int& argc, char** argv);

    // Runs every event handler; an OutOfBounds escaping one ends that operation with the
    // message "An OutOfBounds Exception error has occurred!", any other exception ends it
    // silently, and the program goes on.
    bool notify(QObject* receiver, QEvent* event) override;
};

namespace failure {
// The failure report itself, for code that catches outside an event handler.
void report(const std::exception& e);
void reportUnknown();
} // namespace failure
