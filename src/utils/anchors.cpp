// Keeps child widgets anchored to edges of their window as it resizes.
#include "utils/anchors.h"

#include <QEvent>
#include <QPointer>
#include <QWidget>

Anchors::Anchors(QWidget* c) : QObject(c), container(c), designSize(c->size()) {
    c->installEventFilter(this);
}

void Anchors::place(QWidget* w, const QRect& rect, int edges) {
    // The design size is the container's size when the first widget is placed.
    if (items.isEmpty()) designSize = container->size();
    items.push_back({w, rect, edges});
    w->setGeometry(rect);
    // A widget placed after the container has already left its design size is moved at once, so it
    // lines up with the widgets placed before it.
    if (container->size() != designSize) apply();
}

void Anchors::apply() {
    // Offsets from the design size: a 510-wide design shown 560 wide gives dw = 50, so a
    // Left|Right item of width 334 grows to 384 and a Right-only item moves 50 to the right.
    const int dw = container->width() - designSize.width();
    const int dh = container->height() - designSize.height();
    for (const Item& it : items) {
        if (!it.widget) continue;
        QRect r = it.rect;
        if ((it.edges & Right) && (it.edges & Left))
            r.setWidth(std::max(0, r.width() + dw));
        else if (it.edges & Right)
            r.moveLeft(r.left() + dw);
        if ((it.edges & Bottom) && (it.edges & Top))
            r.setHeight(std::max(0, r.height() + dh));
        else if (it.edges & Bottom)
            r.moveTop(r.top() + dh);
        it.widget->setGeometry(r);
    }
}

// Items and the design size are kept, so the placed rectangles keep their meaning in the new
// container.
void Anchors::setContainer(QWidget* c) {
    container->removeEventFilter(this);
    container = c;
    setParent(c);
    c->installEventFilter(this);
}

bool Anchors::eventFilter(QObject* watched, QEvent* event) {
    if (watched == container && event->type() == QEvent::Resize) apply();
    return QObject::eventFilter(watched, event);
}
