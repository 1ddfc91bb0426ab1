// Keeps a mouse wheel passing over a control from changing it unless it has the focus.
#include "utils/wheelguard.h"

#include <QEvent>
#include <QWidget>

WheelGuard::WheelGuard(QWidget* w) : QObject(w) {}

void WheelGuard::install(QWidget* w) {
    // Qt gives a wheel-focus control the focus before the wheel event reaches it, so the focus
    // test alone would always pass: strong focus still takes clicks and the Tab key.
    w->setFocusPolicy(Qt::StrongFocus);
    w->installEventFilter(new WheelGuard(w));
}

bool WheelGuard::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::Wheel) {
        auto* w = static_cast<QWidget*>(watched);
        if (!w->hasFocus()) {
            event->ignore();
            return true;
        }
    }
    return QObject::eventFilter(watched, event);
}
