// A mouse-wheel notch as the platform delivers it: a spontaneous event through the application,
// so Qt's own focus-on-wheel handling runs before the control sees it.
#pragma once

#include <QApplication>
#include <QTest>
#include <QWheelEvent>
#include <QWidget>
#include <QtTest/qtestspontaneevent.h>

// notches > 0 turns the wheel away from the user (up), < 0 towards the user (down).
inline void turnWheel(QWidget* w, int notches) {
    const QPointF at = QRectF(w->rect()).center();
    QWheelEvent e(at, w->mapToGlobal(at), QPoint(), QPoint(0, 120 * notches), Qt::NoButton,
                  Qt::NoModifier, Qt::NoScrollPhase, false);
    QSpontaneKeyEvent::setSpontaneous(&e);
    QApplication::instance()->notify(w, &e);
}

// Shows the window of w, makes it the active one and waits until it is.
inline bool activate(QWidget* w) {
    QWidget* window = w->window();
    window->show();
    window->activateWindow();
    return QTest::qWaitForWindowActive(window);
}
