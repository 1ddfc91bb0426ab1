// qvpoz: a drawn display box for a timecode or a short word, with an optional block cursor.
#include "qvpoz.h"

#include "controlpaint.h"

#include <QEvent>
#include <QMouseEvent>
#include <QPainter>

qvpoz::qvpoz(QWidget* parent) : QWidget(parent) {}

namespace {
template <typename T> bool store(T& field, const T& value) {
    if (field == value) return false;
    field = value;
    return true;
}
} // namespace

void qvpoz::setLitColor(const QColor& c) {
    if (store(m_litcolor, c)) update();
}
void qvpoz::setOffColor(const QColor& c) {
    if (store(m_offcolor, c)) update();
}
void qvpoz::setTextFont(const QString& name) {
    if (store(m_textfont, name)) update();
}
void qvpoz::setTextLitColor(const QColor& c) {
    if (store(m_textLitcolor, c)) update();
}
void qvpoz::setTextOffColor(const QColor& c) {
    if (store(m_textOffColor, c)) update();
}
void qvpoz::setTextSize(int n) {
    if (store(m_textsize, n)) update();
}
void qvpoz::setBold(bool b) {
    if (store(m_bold, b)) update();
}
void qvpoz::setUnderline(bool b) {
    if (store(m_underline, b)) update();
}
void qvpoz::setItalic(bool b) {
    if (store(m_italic, b)) update();
}
void qvpoz::setHighlight(bool b) {
    if (store(m_highlight, b)) update();
}

void qvpoz::open() {
    if (m_opened) return;
    m_opened = true;
    // Qt always paints through its backing store, so there is no double buffering to turn off.
    m_textsize = textSizeForHeight(height());
    update();
}

bool qvpoz::event(QEvent* e) {
    if (e->type() == QEvent::Polish) open();
    return QWidget::event(e);
}

void qvpoz::setcaption(const QString& s) {
    if (s.compare(m_caption, Qt::CaseInsensitive) == 0) return;
    m_caption = s;
    update();
}

void qvpoz::setlit(bool b) {
    if (store(m_lit, b)) update();
}

void qvpoz::setcolor(const QString& name) {
    const QString n = name.toLower();
    if (n == QLatin1String("red")) {
        m_litcolor = QColor(255, 0, 0);
        m_textLitcolor = QColor(255, 255, 255);
    } else if (n == QLatin1String("lime")) {
        m_litcolor = QColor(0, 255, 0);
        m_textLitcolor = QColor(0, 0, 0);
    }
    update();
}

void qvpoz::setkursor(int k) {
    if (store(m_kursor, k)) update();
}

void qvpoz::setheight(int h) {
    resize(width(), qMax(0, h));
    m_textsize = textSizeForHeight(h);
}

void qvpoz::Invalidate() {
    update();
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
    if (!m_caption.isEmpty()) {
        g.setFont(controlpaint::font(m_textfont, m_textsize, m_bold, m_underline, m_italic));
        g.setPen(m_lit ? m_textLitcolor : m_textOffColor);
        const int sw = controlpaint::stringWidth(g, m_caption);
        const int y = static_cast<int>(h / 2.0 + m_textsize / 2.0) + m_deltay;
        g.setRenderHint(QPainter::TextAntialiasing, true);
        // A caption wider than the box inside its outline (a wide font) is narrowed to fit
        // rather than clipped at both ends; one that fits is drawn as it is.
        const int room = w - 2 * textMargin;
        if (sw > room && room > 0) {
            g.save();
            g.translate(textMargin, 0);
            g.scale(static_cast<qreal>(room) / sw, 1.0);
            g.drawText(0, y, m_caption);
            g.restore();
        } else {
            g.drawText(static_cast<int>(w / 2.0 - sw / 2.0), y, m_caption);
        }
    }
    controlpaint::strokeRoundRect(g, 0, 0, w - 1, h - 1, 6, 6, Qt::black);
}

void qvpoz::paintEvent(QPaintEvent*) {
    QPainter p(this);
    redraw1(p);
}

void qvpoz::mousePressEvent(QMouseEvent* e) {
    emit action();
    // Not handled: the press goes on to the holder as well.
    e->ignore();
}
