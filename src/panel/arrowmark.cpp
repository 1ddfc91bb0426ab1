// A small filled arrow that decorates the front-panel keys.
#include "panel/arrowmark.h"

#include <QPainter>
#include <QPolygonF>

ArrowMark::ArrowMark(Direction direction, QWidget* parent)
    : QWidget(parent), m_direction(direction) {
    // Mouse events pass through to whatever lies beneath, so a press on the arrow reaches the key
    // it decorates.
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void ArrowMark::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(76, 76, 76));
    const qreal w = width(), h = height();
    QPolygonF tip;
    // Each triangle fills the widget's rectangle, with its tip at the middle of one edge and its
    // base along the opposite edge. A 10 by 10 Left arrow is (0,5), (10,0), (10,10).
    switch (m_direction) {
    case Direction::Left:
        tip << QPointF(0, h / 2) << QPointF(w, 0) << QPointF(w, h);
        break;
    case Direction::Right:
        tip << QPointF(w, h / 2) << QPointF(0, 0) << QPointF(0, h);
        break;
    case Direction::Up:
        tip << QPointF(w / 2, 0) << QPointF(0, h) << QPointF(w, h);
        break;
    case Direction::Down:
        tip << QPointF(w / 2, h) << QPointF(0, 0) << QPointF(w, 0);
        break;
    }
    p.drawPolygon(tip);
}
