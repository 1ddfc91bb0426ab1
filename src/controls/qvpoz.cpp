// qvpoz: a drawn display box for a timecode or a short word, with an optional block cursor.
#include "controls/qvpoz.h"

#include "controls/controlpaint.h"

#include <QMouseEvent>
#include <QPainter>

qvpoz::qvpoz(QWidget* parent)
    : CaptionedControl(parent, QColor(208, 208, 208), QStringLiteral("Caption")) {}

void qvpoz::open() {
    if (m_opened) return;
    m_opened = true;
    // Qt always paints through its backing store, so there is no double buffering to turn off.
    m_textsize = textSizeForHeight(height());
    update();
}

void qvpoz::setheight(int h) {
    resize(width(), qMax(0, h));
    m_textsize = textSizeForHeight(h);
}

int qvpoz::cursorBlockWidth(int textsize) {
    return textsize * 9 / 16;
}

int qvpoz::cursorBlockX(int w, int textsize, int kursor) {
    const int cw = cursorBlockWidth(textsize);
    int x = static_cast<int>(w / 2.0 - (21.0 * cw) / 4.0);
    if (x < 0) x = 0;
    x += kursor * cw;
    if (kursor > 5) x -= cw / 2;
    return x;
}

void qvpoz::redraw1(QPainter& g) {
    const int w = width(), h = height();
    m_deltay = (-h) / 8;
    controlpaint::fillRoundRect(g, 0, 0, w - 1, h - 1, 6, 6, m_lit ? m_litcolor : m_offcolor);
    if (m_highlight) {
        controlpaint::fillRoundRect(g, cursorBlockX(w, m_textsize, m_kursor), 0,
                                    cursorBlockWidth(m_textsize), h - 1, 6, 6,
                                    m_lit ? m_offcolor : m_litcolor);
    }
    drawCaption(g, w, h, m_deltay, textMargin);
    controlpaint::strokeRoundRect(g, 0, 0, w - 1, h - 1, 6, 6, Qt::black);
}

void qvpoz::mousePressEvent(QMouseEvent* e) {
    emit action();
    // Not handled: the press goes on to the holder as well.
    e->ignore();
}
