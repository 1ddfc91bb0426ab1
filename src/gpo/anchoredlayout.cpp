// Anchored absolute placement: the one place where window anchoring is worked out.
#include "anchoredlayout.h"

#include <QWidget>
#include <QWidgetItem>

AnchoredLayout::AnchoredLayout(QSize designSize, QWidget* parent)
    : QLayout(parent), design(designSize) {
    setContentsMargins(0, 0, 0, 0);
    setSizeConstraint(QLayout::SetNoConstraint);
}

AnchoredLayout::~AnchoredLayout() {
    // The layout owns its items and deletes them here, but it does not delete their widgets.
    for (auto& e : entries) delete e.item;
}

void AnchoredLayout::addWidget(QWidget* w, QRect geometry, Qt::Edges anchors) {
    addChildWidget(w);
    // Keeps the design geometry and places the widget at it at once, before the first setGeometry.
    entries.append({new QWidgetItem(w), geometry, anchors});
    w->setGeometry(geometry);
    invalidate();
}

void AnchoredLayout::addItem(QLayoutItem* item) {
    // Items added this way have an empty design rectangle and are anchored left and top.
    entries.append({item, QRect(), Qt::LeftEdge | Qt::TopEdge});
}

QLayoutItem* AnchoredLayout::itemAt(int index) const {
    return index >= 0 && index < entries.size() ? entries[index].item : nullptr;
}

QLayoutItem* AnchoredLayout::takeAt(int index) {
    if (index < 0 || index >= entries.size()) return nullptr;
    return entries.takeAt(index).item;
}

// Works from the design size, not the previous size. From 840×441 to 900×441, dx is 60: a
// right-only anchor moves the widget 60 right, left and right anchors widen it by 60, and a
// left-only anchor leaves it unchanged.
QRect AnchoredLayout::place(QRect g, Qt::Edges anchors, QSize designSize, QSize size) {
    const int dx = size.width() - designSize.width();
    const int dy = size.height() - designSize.height();
    if (anchors.testFlag(Qt::RightEdge)) {
        if (anchors.testFlag(Qt::LeftEdge))
            g.setWidth(g.width() + dx);
        else
            g.moveLeft(g.left() + dx);
    }
    if (anchors.testFlag(Qt::BottomEdge)) {
        if (anchors.testFlag(Qt::TopEdge))
            g.setHeight(g.height() + dy);
        else
            g.moveTop(g.top() + dy);
    }
    return g;
}

void AnchoredLayout::setGeometry(const QRect& r) {
    QLayout::setGeometry(r);
    for (auto& e : entries) {
        // place gives coordinates within the layout's rectangle, so they are shifted by its
        // top-left corner.
        const QRect g = place(e.geometry, e.anchors, design, r.size()).translated(r.topLeft());
        // Straight to the widget: a layout item would fit a fixed-height button to its hint.
        if (QWidget* w = e.item->widget())
            w->setGeometry(g);
        else
            e.item->setGeometry(g);
    }
}
