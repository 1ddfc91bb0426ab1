// The drawn controls' setters: a changed value is stored and the control repainted; an equal
// value changes nothing.
#pragma once

#include <QWidget>

namespace controls {

template <typename T> void setAndRepaint(QWidget& control, T& field, const T& value) {
    if (field == value) return;
    field = value;
    control.update();
}

} // namespace controls
