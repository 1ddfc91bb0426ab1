// CaptionedControl: what qvkey and qvpoz share, a lit or unlit body with a centred caption in a
// chosen text style.
#include "controls/captionedcontrol.h"

#include "controls/controlpaint.h"

#include <QEvent>
#include <QPainter>
#include <QTextLayout>

CaptionedControl::CaptionedControl(QWidget* parent, const QColor& offcolor, const QString& caption)
    : QWidget(parent), m_offcolor(offcolor), m_caption(caption) {}

CaptionedControl::~CaptionedControl() = default;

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
    const QString before = m_caption;
    m_caption = s;
    captionChanged(before);
}

void CaptionedControl::captionChanged(const QString&) {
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

const CaptionedControl::Shaped& CaptionedControl::shaped(const QString& text) const {
    const QFont& font = captionFont();
    for (const Shaped& c : m_shaped)
        if (c.layout && c.text == text && c.font == font) return c;
    Shaped& c = m_shaped[m_shapedNext];
    m_shapedNext = 1 - m_shapedNext;
    c.text = text;
    c.font = font;
    // Shaped for this control's screen, as a painter on it would.
    c.layout = std::make_unique<QTextLayout>(text, font, const_cast<CaptionedControl*>(this));
    c.layout->beginLayout();
    QTextLine line = c.layout->createLine();
    c.layout->endLayout();
    // Drawn with its baseline at the point it is drawn at.
    line.setPosition(QPointF(0, -line.ascent()));
    c.width = line.horizontalAdvance();
    return c;
}

namespace {

// Where a caption sw wide starts and how much it is narrowed, in a control w wide.
struct Placement {
    qreal left;
    qreal scale;
};

Placement placeCaption(int w, int sw, int fitMargin) {
    const int room = w - 2 * fitMargin;
    if (fitMargin >= 0 && sw > room && room > 0)
        return {static_cast<qreal>(fitMargin), static_cast<qreal>(room) / sw};
    return {static_cast<qreal>(static_cast<int>(w / 2.0 - sw / 2.0)), 1.0};
}

} // namespace

std::vector<qreal> CaptionedControl::captionEdges(const QString& text, int w, int fitMargin) const {
    if (text.isEmpty()) return {};
    const Shaped& c = shaped(text);
    const QTextLine line = c.layout->lineAt(0);
    const Placement at = placeCaption(w, static_cast<int>(c.width), fitMargin);
    std::vector<qreal> edges;
    edges.reserve(static_cast<std::size_t>(text.size()) + 1);
    for (int i = 0; i <= text.size(); ++i)
        edges.push_back(at.left + line.cursorToX(i) * at.scale);
    return edges;
}

void CaptionedControl::drawCaption(QPainter& p, int w, int h, int deltay, int fitMargin) const {
    if (m_caption.isEmpty()) return;
    const Shaped& c = shaped(m_caption);
    p.setFont(c.font);
    p.setPen(m_lit ? m_textLitcolor : m_textOffColor);
    const int y = static_cast<int>(h / 2.0 + m_textsize / 2.0) + deltay;
    p.setRenderHint(QPainter::TextAntialiasing, true);
    // A caption wider than the room inside the outline (a wide font) is narrowed to fit rather
    // than clipped at both ends; one that fits is drawn as it is.
    const Placement at = placeCaption(w, static_cast<int>(c.width), fitMargin);
    if (at.scale != 1.0) {
        p.save();
        p.translate(at.left, 0);
        p.scale(at.scale, 1.0);
        c.layout->draw(&p, QPointF(0, y));
        p.restore();
        return;
    }
    c.layout->draw(&p, QPointF(at.left, y));
}
