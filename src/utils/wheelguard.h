// Keeps a mouse wheel passing over a control from changing it unless the control has the
// keyboard focus, for controls whose every change is sent to the unit at once.
#pragma once

#include <QObject>

class QWidget;

class WheelGuard : public QObject {
    Q_OBJECT
public:
    // Guards w for its lifetime: the wheel no longer gives it the focus, and a wheel event
    // reaches it only while it has the focus; otherwise the event goes on to its parents.
    static void install(QWidget* w);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    explicit WheelGuard(QWidget* w);
};
