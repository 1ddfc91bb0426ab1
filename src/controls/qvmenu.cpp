// qvmenu: a drawn choice control, a caption bar over a grid of cells, one per choice.
#include "controls/qvmenu.h"

#include "controls/controlpaint.h"
#include "controls/repaintingsetter.h"
#include "utils/dialogs.h"
#include "utils/menuline.h"
#include "utils/qvsr.h"

#include <QEvent>
#include <QMouseEvent>
#include <QPainter>

qvmenu::qvmenu(QWidget* parent) : QWidget(parent) {}

void qvmenu::setTextFont(const QString& name) {
    controls::setAndRepaint(*this, m_textfont, name);
}
void qvmenu::setCaptionColor(const QColor& c) {
    controls::setAndRepaint(*this, m_captioncolor, c);
}
void qvmenu::setTextSize(int n) {
    controls::setAndRepaint(*this, m_textsize, n);
}
void qvmenu::setBarHeight(int h) {
    controls::setAndRepaint(*this, m_barheight, h);
}
void qvmenu::setRad(int r) {
    controls::setAndRepaint(*this, m_rad, r);
}
// A later setmenu replaces this value with colmaxFor of the new choice count.
void qvmenu::setColMax(int n) {
    controls::setAndRepaint(*this, m_colmax, n);
}
void qvmenu::setLrsp(int n) {
    controls::setAndRepaint(*this, m_lrsp, n);
}
void qvmenu::setOffColor(const QColor& c) {
    controls::setAndRepaint(*this, m_offcolor, c);
}
void qvmenu::setTextColor(const QColor& c) {
    controls::setAndRepaint(*this, m_textcolor, c);
}
void qvmenu::setXsp(int n) {
    controls::setAndRepaint(*this, m_xsp, n);
}
void qvmenu::setYsp(int n) {
    controls::setAndRepaint(*this, m_ysp, n);
}
// Unlike a press, this only changes which cell is lit and emits no setvalue.
void qvmenu::setItemIndex(int i) {
    controls::setAndRepaint(*this, m_itemindex, i);
}
void qvmenu::setLitColor(const QColor& c) {
    controls::setAndRepaint(*this, m_litcolor, c);
}
void qvmenu::setBBorder(bool b) {
    controls::setAndRepaint(*this, m_bborder, b);
}
void qvmenu::setBBColor(const QColor& c) {
    controls::setAndRepaint(*this, m_bbcolor, c);
}

void qvmenu::open() {
    if (m_opened) return;
    m_opened = true;
    m_litcolor = QColor(197, 255, 197);
    m_fcolor = QColor(127, 127, 127);
    emit xopen();
    update();
}

// Polish comes before the first show, so the open handling runs before the first paint unless a
// holder already ran open.
bool qvmenu::event(QEvent* e) {
    if (e->type() == QEvent::Polish) open();
    return QWidget::event(e);
}

void qvmenu::setfcolor(const QColor& c) {
    controls::setAndRepaint(*this, m_fcolor, c);
}

void qvmenu::Setcaption(const QString& s) {
    controls::setAndRepaint(*this, m_caption, s);
}

// Negative values are stored too; alignedX then leaves the text at the box's left edge with no
// margin.
void qvmenu::Setjustify(int j) {
    if (j == m_justify) return;
    if (j < 3) {
        m_justify = j;
        update();
    } else {
        dialogs::message(QStringLiteral("0=Left, 1=center, 2=right"));
    }
}

void qvmenu::Add2array(const QString& s) {
    m_array1.append(s);
}

void qvmenu::Addstr(const QString& s) {
    for (const std::string& item : MenuLine::splitItems(s.toStdString()))
        Add2array(QString::fromStdString(item));
}

// The current choice is kept; colmax 0 and rowcount 1 lay any later choices out in one row until
// setmenu or setColMax sets them again.
void qvmenu::Clrmenu() {
    m_array1.clear();
    m_caption.clear();
    m_colmax = 0;
    m_rowcount = 1;
    update();
}

int qvmenu::colmaxFor(int n) {
    // For 10 or more choices the count is split over two rows, the first holding the larger half:
    // n = 10 gives 9 / 2 + 9 % 2 + 1 = 6 columns, n = 11 gives 6, n = 12 gives 7.
    return n >= 10 ? (n - 1) / 2 + (n - 1) % 2 + 1 : 0;
}
int qvmenu::rowcountFor(int n) {
    return n >= 10 ? 2 : 1;
}

void qvmenu::setChoicesShape() {
    const int n = static_cast<int>(m_array1.size());
    m_colmax = colmaxFor(n);
    m_rowcount = rowcountFor(n);
}

void qvmenu::setmenu(const QString& line) {
    m_array1.clear();
    const MenuLine m = MenuLine::parse(line.toStdString());
    m_offset = m.offset;
    // The index asked for is not checked against the choice count; an index with no cell simply
    // lights none.
    m_itemindex = m_getvalue ? m_getvalue(m.item()) : 0;
    m_caption = QString::fromStdString(m.caption);
    for (const std::string& item : m.items)
        Add2array(QString::fromStdString(item));
    setChoicesShape();
    // The holder may fill a menu that is already on screen.
    update();
}

// Widths that do not divide evenly lose the remainder to integer division, so the cells can end a
// few pixels short of the right margin.
qvmenu::Grid qvmenu::gridFor(int n, int colmax, int w, int h, int barheight, int lrsp, int xsp,
                             int ysp) {
    Grid g;
    g.columns = qMax(0, n);
    g.rows = 1;
    const int highest = n - 1;
    // colmax wraps only when it is below the last index: with n = 7, colmax 6 stays one row of 7.
    // With n = 10, colmax 6 gives 9 / 6 + 1 = 2 rows.
    if (colmax > 0 && colmax < highest) {
        g.columns = colmax;
        g.rows = highest / colmax + 1;
    }
    if (g.columns > 0 && g.rows > 0) {
        // Example: w 400, 6 columns, xsp 12, lrsp 6 gives (400 - 60 - 12) / 6 = 54; h 120, bar 20,
        // 2 rows, ysp 12 gives (120 - 20 - 12 - 12) / 2 = 38. With no choices both stay 0.
        g.xw = (w - (g.columns - 1) * xsp - 2 * lrsp) / g.columns;
        g.yh = (h - barheight - 2 * lrsp - (g.rows - 1) * ysp) / g.rows;
    }
    return g;
}

int qvmenu::hitChoice(int mx, int my, int n, int colmax, int xw, int yh, int barheight, int lrsp,
                      int xsp, int ysp) {
    // Cells of no size, or spacing that would let the search walk back, cannot be hit (and the
    // search would never end).
    if (xw <= 0 || yh <= 0 || xw + xsp <= 0 || yh + ysp <= 0) return -1;
    // Walks across cell then gap. With lrsp 6, xw 54, xsp 12: mx 70 leaves 64 - 54 = 10, then 10 -
    // 12 = -2, a gap; mx 80 reaches column 1. A press at or left of lrsp never enters the loop.
    int a = mx - lrsp, c = -1, column = -1;
    while (a > 0) {
        a -= xw;
        ++c;
        if (a < 0) {
            column = c;
            break;
        }
        a -= xsp;
        if (a < 1) return -1; // in a gap or the margin
    }
    if (column < 0) return -1;
    int d = my - barheight - lrsp, r = -1, row = -1;
    // A row gap needs no early exit: d at or below 0 after ysp ends the loop with row still -1.
    while (d > 0) {
        d -= yh;
        ++r;
        if (d < 0) {
            row = r;
            break;
        }
        d -= ysp;
    }
    if (row < 0) return -1;
    // Only cells that are drawn can be hit: not beyond the last column or row (a wide margin),
    // nor in the empty part of the last row, which would name a choice that does not exist.
    const Grid g = gridFor(n, colmax, 0, 0, 0, 0, 0, 0);
    if (column >= g.columns || row >= g.rows) return -1;
    // row * colmax is nonzero only when gridFor wrapped by colmax. Example: n 10, colmax 6, column
    // 5, row 1 gives 11, past the last choice.
    const long long choice = column + static_cast<long long>(row) * colmax;
    if (choice >= n) return -1;
    return static_cast<int>(choice);
}

int qvmenu::alignedX(int x, int w, int sw, int a) {
    switch (a) {
    case 0:
        // Left and right alignment keep fixed 10 and 15 pixel insets; centring, e.g. x 0, w 100,
        // sw 40, gives 30.
        return x + 10;
    case 1:
        return x + static_cast<int>((w - sw) / 2.0);
    case 2:
        return x + w - sw - 15;
    default:
        return x;
    }
}

QList<qvmenu::Piece> qvmenu::breakLines(const QString& s, int w,
                                        const std::function<int(const QString&)>& width) {
    QString first, rest;
    const qsizetype slash = s.indexOf(QLatin1Char('\\'));
    bool separated = slash >= 0; // split at a backslash or a blank
    if (separated) {
        first = s.left(slash);
        rest = s.mid(slash + 1);
    } else if (width(s) + 4 > w) {
        // Without a blank the whole text goes to the second line.
        const qsizetype blank = s.indexOf(QLatin1Char(' '));
        separated = blank >= 0;
        first = blank >= 0 ? s.left(blank) : QString();
        rest = blank >= 0 ? s.mid(blank + 1) : s;
    } else {
        return {{s, 0}};
    }
    if (width(rest) + 4 > w) {
        // A rest without a blank is split the same way: an empty middle line, then the rest.
        // The single word wider than its cell keeps its two lines (the case just above).
        const qsizetype blank = rest.indexOf(QLatin1Char(' '));
        if (blank >= 0) return {{first, -14}, {rest.left(blank), 0}, {rest.mid(blank + 1), 14}};
        // Reached only after a backslash split; a blank-less word wider than its cell, with first
        // empty, falls through to two lines.
        if (separated) return {{first, -14}, {QString(), 0}, {rest, 14}};
    }
    return {{first, -7}, {rest, 7}};
}

void qvmenu::Draws(QPainter& p, const QString& s, int x, int y, int w, int a) {
    p.drawText(alignedX(x, w, controlpaint::stringWidth(p, s), a), y, s);
}

void qvmenu::Draws123(QPainter& p, const QString& s, int x, int y, int w, int a) {
    // Widths are measured with the painter's current font, so xdraw sets the cell font before
    // drawing any text.
    const auto width = [&p](const QString& t) { return controlpaint::stringWidth(p, t); };
    for (const Piece& piece : breakLines(s, w, width))
        Draws(p, piece.text, x, y + piece.dy, w, a);
}

void qvmenu::drawcaption(QPainter& p, int baseline) {
    p.setFont(controlpaint::font(m_textfont, m_textsize, true, false, false));
    p.setPen(m_captioncolor);
    Draws(p, m_caption, 0, baseline, width(), m_justify);
}

void qvmenu::xdraw(QPainter& p) {
    const int n = static_cast<int>(m_array1.size());
    const Grid g = gridFor(n, m_colmax, width(), height(), m_barheight, m_lrsp, m_xsp, m_ysp);
    // Stored so the size getters report what was last drawn.
    m_xw = g.xw;
    m_yh = g.yh;
    if (g.columns <= 0) return;
    p.setFont(controlpaint::font(m_textfont, m_textsize, false, false, false));
    for (int i = 0; i < n; ++i) {
        const int x = (i % g.columns) * (m_xsp + m_xw) + m_lrsp;
        const int y = m_barheight + m_lrsp + (i / g.columns) * (m_ysp + m_yh);
        controlpaint::fillRect(p, x, y, m_xw, m_yh, i == m_itemindex ? m_litcolor : m_offcolor);
        p.setPen(m_textcolor);
        // The text line is 5 below the cell's middle, always centred (a = 1).
        Draws123(p, m_array1.at(i), x, y + m_yh / 2 + 5, m_xw, 1);
        if (m_bborder) controlpaint::strokeRect(p, x, y, m_xw, m_yh, m_bbcolor);
    }
}

void qvmenu::redraw1(QPainter& p) {
    const int w = width(), h = height();
    p.setRenderHint(QPainter::TextAntialiasing, true);
    // Only the caption bar is filled; the cell area keeps whatever the parent paints there.
    controlpaint::fillRoundRect(p, 0, 0, w, m_barheight, m_rad, m_rad, m_fcolor);
    if (!m_caption.isEmpty()) drawcaption(p, 15);
    xdraw(p);
    // Stroked last so the outline lies over any cell that reaches the edge.
    controlpaint::strokeRoundRect(p, 0, 0, w, h, m_rad, m_rad, m_fcolor, 2);
}

void qvmenu::paintEvent(QPaintEvent*) {
    QPainter p(this);
    redraw1(p);
}

void qvmenu::mousePressEvent(QMouseEvent* e) {
    // Ignored so the press also goes on to the parent widget.
    e->ignore();
    const int n = static_cast<int>(m_array1.size());
    // The cells as the next paint will draw them, even if the holder changed the menu since.
    const Grid g = gridFor(n, m_colmax, width(), height(), m_barheight, m_lrsp, m_xsp, m_ysp);
    m_xw = g.xw;
    m_yh = g.yh;
    const QPoint pos = e->position().toPoint();
    const int choice =
        hitChoice(pos.x(), pos.y(), n, m_colmax, m_xw, m_yh, m_barheight, m_lrsp, m_xsp, m_ysp);
    if (choice < 0 || choice == m_itemindex) return;
    m_itemindex = choice;
    // Both numbers go out as their low eight bits only.
    emit setvalue(static_cast<std::uint8_t>(m_offset & 0xFF), static_cast<std::uint8_t>(choice));
    update();
}
