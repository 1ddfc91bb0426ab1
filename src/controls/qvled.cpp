// qvled: a drawn LED with rounded corners, lit or dark.
#include "controls/qvled.h"

#include "controls/controlpaint.h"
#include "controls/repaintingsetter.h"

#include <QImage>
#include <QMouseEvent>
#include <QPainter>

qvled::qvled(QWidget* parent) : QWidget(parent) {}

void qvled::setLitColor(const QColor& c) {
    // Each setter stores the value and repaints only when it differs.
    controls::setAndRepaint(*this, m_litcolor, c);
}

void qvled::setOffColor(const QColor& c) {
    controls::setAndRepaint(*this, m_offcolor, c);
}

void qvled::setBorder(bool b) {
    controls::setAndRepaint(*this, m_border, b);
}

void qvled::setlit(bool b) {
    controls::setAndRepaint(*this, m_lit, b);
}

void qvled::setcolor(const QString& name) {
    const QString n = name.toLower();
    // Unknown names keep the current lit colour, but the LED still repaints.
    if (n == QLatin1String("red"))
        m_litcolor = QColor(255, 0, 0);
    else if (n == QLatin1String("lime"))
        m_litcolor = QColor(0, 255, 0);
    else if (n == QLatin1String("yellow"))
        m_litcolor = QColor(255, 255, 0);
    update();
}

void qvled::setheight(int h) {
    resize(width(), qMax(0, h));
    // Below 12 pixels high the corners lose their rounding.
    if (h < 12) m_rad = 0;
}

void qvled::setrad(int r) {
    controls::setAndRepaint(*this, m_rad, r);
}

void qvled::redraw(QPainter& p) {
    const int w = width(), h = height();
    if (w <= 0 || h <= 0) return;
    // Drawn off screen first, then copied in one piece.
    QImage img(w, h, QImage::Format_ARGB32_Premultiplied);
    // The transparent fill lets the parent show outside the rounded body.
    img.fill(Qt::transparent);
    {
        QPainter ip(&img);
        // The body is inset by one pixel at the top and left only, covering pixels 1 to w - 1 and
        // 1 to h - 1.
        controlpaint::fillRoundRect(ip, 1, 1, w - 1, h - 1, m_rad, m_rad,
                                    m_lit ? m_litcolor : m_offcolor);
        // Under 13 pixels high the outline is square; taller LEDs get an outline with a fixed arc
        // of 6, whatever m_rad is.
        if (h < 13)
            controlpaint::strokeRect(ip, 0, 0, w, h, Qt::black);
        else
            controlpaint::strokeRoundRect(ip, 0, 0, w, h, 6, 6, Qt::black);
    }
    p.drawImage(0, 0, img);
}

void qvled::paintEvent(QPaintEvent*) {
    QPainter p(this);
    redraw(p);
}

void qvled::mousePressEvent(QMouseEvent* e) {
    // A press raises action and is accepted, so it does not reach the parent.
    emit action();
    e->accept();
}
