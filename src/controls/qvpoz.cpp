// qvpoz: a drawn display box for a timecode or a short word, with an optional block cursor.
#include "controls/qvpoz.h"

#include "controls/controlpaint.h"

#include <QMouseEvent>
#include <QPainter>
#include <QRegion>
#include <QtMath>

#include <cmath>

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

const QPixmap& qvpoz::background() {
    const int w = width(), h = height();
    BackgroundLook look;
    look.size = size();
    look.dpr = devicePixelRatioF();
    look.fill = m_lit ? m_litcolor : m_offcolor;
    look.highlight = m_highlight;
    if (m_highlight) {
        look.block = m_lit ? m_offcolor : m_litcolor;
        look.blockX = cursorBlockX(w, m_textsize, m_kursor);
        look.blockW = cursorBlockWidth(m_textsize);
    }
    if (look == m_backgroundLook && !m_background.isNull()) return m_background;
    m_backgroundLook = look;
    m_background = QPixmap(QSize(qMax(1, qCeil(w * look.dpr)), qMax(1, qCeil(h * look.dpr))));
    m_background.setDevicePixelRatio(look.dpr);
    m_background.fill(Qt::transparent);
    QPainter g(&m_background);
    controlpaint::fillRoundRect(g, 0, 0, w - 1, h - 1, 6, 6, look.fill);
    if (look.highlight)
        controlpaint::fillRoundRect(g, look.blockX, 0, look.blockW, h - 1, 6, 6, look.block);
    return m_background;
}

void qvpoz::redraw1(QPainter& g) {
    const int w = width(), h = height();
    m_deltay = (-h) / 8;
    if (w > 0 && h > 0) g.drawPixmap(0, 0, background());
    drawCaption(g, w, h, m_deltay, textMargin);
    controlpaint::strokeRoundRect(g, 0, 0, w - 1, h - 1, 6, 6, Qt::black);
}

void qvpoz::captionChanged(const QString& before) {
    const QString& now = m_caption;
    if (!isVisible() || before.size() != now.size() || now.isEmpty()) {
        update();
        return;
    }
    const int w = width();
    const std::vector<qreal> was = captionEdges(before, w, textMargin);
    const std::vector<qreal> is = captionEdges(now, w, textMargin);
    // Every unchanged character must stay exactly where it was.
    for (std::size_t i = 0; i < is.size(); ++i)
        if (std::abs(was[i] - is[i]) > 1e-6) {
            update();
            return;
        }
    // A glyph's ink can reach past its advance (bold shapes, smoothing): each cell repaints
    // with a margin on both sides, over the whole height.
    const int margin = 2 + m_textsize / 4;
    QRegion dirty;
    for (qsizetype i = 0; i < now.size(); ++i) {
        if (now[i] == before[i]) continue;
        const auto k = static_cast<std::size_t>(i);
        const int left = static_cast<int>(std::floor(is[k])) - margin;
        const int right = static_cast<int>(std::ceil(is[k + 1])) + margin;
        dirty += QRect(left, 0, right - left, height());
    }
    update(dirty.isEmpty() ? rect() : dirty);
}

void qvpoz::mousePressEvent(QMouseEvent* e) {
    emit action();
    // Not handled: the press goes on to the holder as well.
    e->ignore();
}
