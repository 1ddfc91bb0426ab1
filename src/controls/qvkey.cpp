// qvkey: a drawn key with a centred caption that can be lit.
#include "controls/qvkey.h"

#include "controls/controlpaint.h"

#include <QMouseEvent>
#include <QPainter>

// Keys start with a light grey body and no caption.
qvkey::qvkey(QWidget* parent) : CaptionedControl(parent, QColor(213, 213, 213), QString()) {}

void qvkey::open() {
    if (m_opened) return;
    m_opened = true;
    // Font and text size are overwritten here, so values set before the first polish are lost;
    // xopen lets holders adjust them afterwards. A height of 21 gives 21 * 4 / 7 = 12.
    m_textfont = QStringLiteral("tahoma");
    m_textsize = textSizeForHeight(height());
    update();
    emit xopen();
}

void qvkey::Setcolor(const QColor& c) {
    if (c == m_litcolor) return;
    m_litcolor = c;
    // Only pure red changes the lit text colour; other colours keep it.
    if (c == QColor(255, 0, 0)) m_textLitcolor = QColor(255, 255, 255);
    update();
}

void qvkey::setheight(int h) {
    resize(width(), qMax(0, h));
    settextsize(textSizeForHeight(h));
    if (h < 12) m_rad = 0;
}

void qvkey::redraw1(QPainter& p) {
    const int w = width(), h = height();
    controlpaint::fillRoundRect(p, 0, 0, w, h, m_rad, m_rad, m_lit ? m_litcolor : m_offcolor);
    // The caption is raised by an eighth of the height, for example 3 pixels on a 24-pixel key.
    drawCaption(p, w, h, (-h) / 8);
    if (m_border) controlpaint::strokeRoundRect(p, 0, 0, w, h, m_rad, m_rad, QColor(128, 128, 128));
}

void qvkey::mousePressEvent(QMouseEvent* e) {
    // A press raises action whatever the lit state and is accepted, so it does not reach the
    // parent.
    emit action();
    e->accept();
}
