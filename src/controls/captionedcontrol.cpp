// CaptionedControl: what qvkey and qvpoz share, a lit or unlit body with a centred caption in a
// chosen text style.
#include "controls/captionedcontrol.h"

#include "controls/controlpaint.h"

#include <QEvent>
#include <QPainter>
#include <QTextLayout>

CaptionedControl::CaptionedControl(QWidget* parent, const QColor& offcolor, const QString& caption)
    : QWidget(parent), m_offcolor(offcolor), m_caption(caption) {}

bool CaptionedControl::event(QEvent* e) {
    if (e->type() == QEvent::Polish) open();
    return QWidget::event(e);
}

void CaptionedControl::paintEvent(QPaintEvent*) {
    QPainter p(this);
    redraw1(p);
}

void CaptionedControl::setcaption(const QString& s) {
    if (s.compare(m_caption, Qt::CaseInsensitive) == 0) return;
    m_caption = s;
    update();
}

void CaptionedControl::useColourName(const QString& name) {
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

const QFont& CaptionedControl::captionFont() const {
    FontCache& c = m_fontCache;
    if (c.size != m_textsize || c.bold != m_bold || c.underline != m_underline ||
        c.italic != m_italic || c.name != m_textfont) {
        c.font = controlpaint::font(m_textfont, m_textsize, m_bold, m_underline, m_italic);
        c.name = m_textfont;
        c.size = m_textsize;
        c.bold = m_bold;
        c.underline = m_underline;
        c.italic = m_italic;
    }
    return c.font;
}

void CaptionedControl::drawCaption(QPainter& p, int w, int h, int deltay, int fitMargin) const {
    if (m_caption.isEmpty()) return;
    p.setFont(captionFont());
    p.setPen(m_lit ? m_textLitcolor : m_textOffColor);
    // The caption is shaped once, for its width and for drawing: a running timecode changes it
    // at every repaint.
    QTextLayout layout(m_caption, p.font(), p.device());
    layout.beginLayout();
    QTextLine line = layout.createLine();
    layout.endLayout();
    const int sw = static_cast<int>(line.horizontalAdvance());
    // Drawn with its baseline at the point it is drawn at.
    line.setPosition(QPointF(0, -line.ascent()));
    const int y = static_cast<int>(h / 2.0 + m_textsize / 2.0) + deltay;
    p.setRenderHint(QPainter::TextAntialiasing, true);
    // A caption wider than the room inside the outline (a wide font) is narrowed to fit rather
    // than clipped at both ends; one that fits is drawn as it is.
    const int room = w - 2 * fitMargin;
    if (fitMargin >= 0 && sw > room && room > 0) {
        p.save();
        p.translate(fitMargin, 0);
        p.scale(static_cast<qreal>(room) / sw, 1.0);
        p.drawText(0, y, m_caption);
        p.restore();
        return;
    }
    layout.draw(&p, QPointF(static_cast<int>(w / 2.0 - sw / 2.0), y));
}
