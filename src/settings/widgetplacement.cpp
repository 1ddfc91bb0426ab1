// A window's frame position and size as the preferences store reads and restores them.
#include "settings/widgetplacement.h"

#include <QWidget>

int WidgetPlacement::left() const {
    return w.x();
}
int WidgetPlacement::top() const {
    return w.y();
}
int WidgetPlacement::width() const {
    return w.width();
}
int WidgetPlacement::height() const {
    return w.height();
}
void WidgetPlacement::setLeft(int left) {
    w.move(left, w.y());
}
void WidgetPlacement::setTop(int top) {
    w.move(w.x(), top);
}
void WidgetPlacement::setWidth(int width) {
    w.resize(width, w.height());
}
void WidgetPlacement::setHeight(int height) {
    w.resize(w.width(), height);
}
