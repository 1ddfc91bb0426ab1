// qvkey: a drawn key with a centred caption that can be lit.
#include "qvkey.h"

#include "controlpaint.h"

#include <QEvent>
#include <QMouseEvent>
#include <QPainter>

qvkey::qvkey(QWidget* parent) : QWidget(parent) {}

namespace {
template <typename T> bool store(T& field, const T& value) {
    if (field == value) return false;
    field = value;
    return true;
}
} // namespace

void qvkey::setLitColor(const QColor& c) {
    if (store(m_litcolor, c)) update();
}
void qvkey::setOffColor(const QColor& c) {
    if (store(m_offcolor, c)) update();
}
void qvkey::setTextFont(const QString& name) {
    if (store(m_textfont, name)) update();
}
void qvkey::setTextLitColor(const QColor& c) {
    if (store(m_textLitcolor, c)) update();
}
void qvkey::setTextOffColor(const QColor& c) {
    if (store(m_textOffColor, c)) update();
}
void qvkey::setBold(bool b) {
    if (store(m_bold, b)) update();
}
void qvkey::setUnderline(bool b) {
    if (store(m_underline, b)) update();
}
void qvkey::setItalic(bool b) {
    if (store(m_italic, b)) update();
}
void qvkey::setBorder(bool b) {
    if (store(m_border, b)) update();
}

void qvkey::open() {
    if (m_opened) return;
    m_opened = true;
    m_textfont = QStringLiteral("tahoma");
    m_textsize = textSizeForHeight(height());
    update();
    emit xopen();
}

bool qvkey::event(QEvent* e) {
    if (e->type() == QEvent::Polish) open();
    return QWidget::event(e);
}

void qvkey::setcaption(const QString& s) {
    if (s.compare(m_caption, Qt::CaseInsensitive) == 0) return;
    m_caption = s;
    update();
}

void qvkey::setlit(bool b) {
    if (store(m_lit, b)) update();
}

void qvkey::setlitcolor(const QString& name) {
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

void qvkey::Setcolor(const QColor& c) {
    if (c == m_litcolor) return;
    m_litcolor = c;
    if (c == QColor(255, 0, 0)) m_textLitcolor = QColor(255, 255, 255);
    update();
}

void qvkey::setheight(int h) {
    resize(width(), qMax(0, h));
    settextsize(textSizeForHeight(h));
    if (h < 12) m_rad = 0;
}

void qvkey::settextsize(int n) {
    if (store(m_textsize, n)) update();
}
void qvkey::setrad(int r) {
    if (store(m_rad, r)) update();
}
void qvkey::Toglit() {
    setlit(!m_lit);
}

void qvkey::redraw1(QPainter& p) {
    const int w = width(), h = height();
    controlpaint::fillRoundRect(p, 0, 0, w, h, m_rad, m_rad, m_lit ? m_litcolor : m_offcolor);
    if (!m_caption.isEmpty()) {
        p.setFont(controlpaint::font(m_textfont, m_textsize, m_bold, m_underline, m_italic));
        p.setPen(m_lit ? m_textLitcolor : m_textOffColor);
        const int sw = controlpaint::stringWidth(p, m_caption);
        const int x = static_cast<int>((w - sw) / 2.0);
        const int y = static_cast<int>((h + m_textsize) / 2.0) + (-h) / 8;
        p.setRenderHint(QPainter::TextAntialiasing, true);
        p.drawText(x, y, m_caption);
    }
    if (m_border) controlpaint::strokeRoundRect(p, 0, 0, w, h, m_rad, m_rad, QColor(128, 128, 128));
}

void qvkey::paintEvent(QPaintEvent*) {
    QPainter p(this);
    redraw1(p);
}

void qvkey::mousePressEvent(QMouseEvent* e) {
    emit action();
    e->accept();
}
