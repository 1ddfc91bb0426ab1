// View → Big Time Code: the time code in large digits, coloured by the watch's state.
#include "timecodelog/bigtimecodewindow.h"

#include "utils/anchors.h"
#include "watch/timecodewatcher.h"

#include <QAction>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QMenuBar>
#include <QPainter>
#include <QRegion>
#include <QTextLayout>

#include <cmath>

namespace {

// Bold system fixed-width font, so every digit has the same advance; the pixel size is held at 1
// or more so a tiny or empty widget still yields a usable font.
QFont digitFont(int pixels) {
    QFont f = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    f.setBold(true);
    f.setPixelSize(std::max(1, pixels));
    return f;
}

} // namespace

BigTimecodeDisplay::BigTimecodeDisplay(QWidget* parent) : QWidget(parent) {
    setAutoFillBackground(false);
}

BigTimecodeDisplay::~BigTimecodeDisplay() = default;

void BigTimecodeDisplay::setContent(const QString& digits, const QString& caption,
                                    const QColor& colour) {
    // Nothing differs: no repaint at all, which is the common case when the refresh timer fires
    // every 40 ms on a standing code.
    if (digits == m_digits && caption == m_caption && colour == m_colour) return;
    // A partial repaint is tried only when the caption and colour stay, the text keeps its length
    // and the widget is visible; every other case repaints the whole display.
    const bool digitsAlone = caption == m_caption && colour == m_colour &&
                             digits.size() == m_digits.size() && isVisible();
    // The old text is kept so that it can be compared digit by digit after the members change.
    const QString before = m_digits;
    m_digits = digits;
    m_caption = caption;
    m_colour = colour;
    if (!digitsAlone) {
        update();
        return;
    }
    // Edges of the old and new text under the current font; if any edge moved, the cells no longer
    // line up and a full repaint follows.
    const std::vector<qreal> was = digitEdges(before);
    const std::vector<qreal> is = digitEdges(m_digits);
    // Every unchanged digit must stay exactly where it was.
    if (was.size() != is.size()) {
        update();
        return;
    }
    for (std::size_t i = 0; i < is.size(); ++i)
        if (std::abs(was[i] - is[i]) > 1e-6) {
            update();
            return;
        }
    // A glyph's ink can reach past its advance: each cell repaints with a margin, over the
    // whole height.
    const int margin = 2 + layout().big.pixelSize() / 4;
    QRegion dirty;
    // The lengths are equal here and the edges hold one entry more than the text, so before[i] and
    // is[k + 1] are in range.
    for (qsizetype i = 0; i < m_digits.size(); ++i) {
        if (m_digits[i] == before[i]) continue;
        const auto k = static_cast<std::size_t>(i);
        const int left = static_cast<int>(std::floor(is[k])) - margin;
        const int right = static_cast<int>(std::ceil(is[k + 1])) + margin;
        dirty += QRect(left, 0, right - left, height());
    }
    // An empty region falls back to the whole widget.
    update(dirty.isEmpty() ? rect() : dirty);
}

// The largest size at which the digits fill at most nine tenths of the width and two thirds of
// the height.
int BigTimecodeDisplay::digitPixels() const {
    // Measures once at 100 px and scales linearly. Example: a 640 × 240 widget, a text advance of
    // 660 and a line height of 117 at 100 px give byWidth ≈ 87 and byHeight ≈ 135, so 87 px; never
    // below 8.
    constexpr int probe = 100;
    const QFontMetrics fm(digitFont(probe));
    const double wide = fm.horizontalAdvance(QStringLiteral("88:88:88:88"));
    const double byWidth = probe * width() * 0.9 / std::max(1.0, wide);
    const double byHeight = height() * 0.66 / (static_cast<double>(fm.height()) / probe);
    return std::max(8, static_cast<int>(std::min(byWidth, byHeight)));
}

const BigTimecodeDisplay::Layout& BigTimecodeDisplay::layout() {
    // Recomputed only when the widget size or device pixel ratio changes; otherwise the cached
    // values are returned.
    if (m_layout.size == size() && m_layout.dpr == devicePixelRatioF()) return m_layout;
    Layout& l = m_layout;
    l.size = size();
    l.dpr = devicePixelRatioF();
    const int px = digitPixels();
    l.big = digitFont(px);
    l.digitsHeight = QFontMetrics(l.big).height();
    l.small = font();
    // Caption at a fifth of the digit size, at least 10 px.
    l.small.setPixelSize(std::max(10, px / 5));
    l.captionHeight = QFontMetrics(l.small).height();
    // Centres the digits-plus-caption block vertically; it can go negative when the widget is
    // shorter than the block.
    l.top = (height() - l.digitsHeight - l.captionHeight) / 2;
    return l;
}

const BigTimecodeDisplay::Shaped& BigTimecodeDisplay::shaped(const QString& text) {
    const QFont& font = layout().big;
    // Two slots, so the old and new text in setContent both stay shaped; a slot matches only in
    // the current big font, so a resize reshapes.
    for (const Shaped& c : m_shaped)
        if (c.layout && c.text == text && c.layout->font() == font) return c;
    Shaped& c = m_shaped[m_shapedNext];
    // Alternates between slots 0 and 1, replacing the one filled less recently.
    m_shapedNext = 1 - m_shapedNext;
    c.text = text;
    c.layout = std::make_unique<QTextLayout>(text, font, this);
    c.layout->beginLayout();
    QTextLine line = c.layout->createLine();
    c.layout->endLayout();
    line.setPosition(QPointF(0, 0));
    // The line's advance, used to centre the digits.
    c.width = line.horizontalAdvance();
    return c;
}

// The left edge of every digit as drawn, and the right edge of the last.
std::vector<qreal> BigTimecodeDisplay::digitEdges(const QString& text) {
    const Shaped& c = shaped(text);
    const QTextLine line = c.layout->lineAt(0);
    // Truncated to int exactly as paintEvent does, so the edges match the drawn pixels.
    const qreal left = static_cast<int>((width() - c.width) / 2);
    std::vector<qreal> edges;
    // Runs to text.size() inclusive: n characters give n + 1 edges.
    for (int i = 0; i <= text.size(); ++i)
        edges.push_back(left + line.cursorToX(i));
    return edges;
}

void BigTimecodeDisplay::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // The layout itself is rebuilt lazily on the next paint, keyed on the new size.
    update();
}

void BigTimecodeDisplay::paintEvent(QPaintEvent*) {
    QPainter g(this);
    // Background is not auto-filled, so each paint blackens the whole area; partial updates are
    // clipped to their region.
    g.fillRect(rect(), Qt::black);
    g.setRenderHint(QPainter::TextAntialiasing);
    const Layout& l = layout();
    g.setPen(m_colour);
    // The digits centred across the width, their line's top at the top of the block.
    const Shaped& d = shaped(m_digits);
    // Same int-truncated x as digitEdges, which the partial repaint relies on.
    d.layout->draw(&g, QPointF(static_cast<int>((width() - d.width) / 2), l.top));
    g.setFont(l.small);
    g.drawText(QRect(0, l.top + l.digitsHeight, width(), l.captionHeight), Qt::AlignCenter,
               m_caption);
}

BigTimecodeWindow::BigTimecodeWindow(TimecodeWatcher& watcher, QWidget* parent)
    : QWidget(parent, Qt::Window), w(watcher), m_display(new BigTimecodeDisplay(this)) {
    setWindowTitle(QStringLiteral("Big Time Code"));
    resize(640, 240);
    setMinimumSize(160, 80);
    auto* anchors = new Anchors(this);
    // Pinned on all four sides, so the display follows every resize of the window from the 640 ×
    // 240 design rectangle.
    anchors->place(m_display, QRect(0, 0, 640, 240),
                   Anchors::Left | Anchors::Top | Anchors::Right | Anchors::Bottom);
    // Lets eventFilter see double-clicks on the display.
    m_display->installEventFilter(this);
    m_display->setToolTip(QStringLiteral("Double-click or F11: full screen; Escape leaves it"));
    m_display->setContextMenuPolicy(Qt::ActionsContextMenu);
    auto* full = new QAction(QStringLiteral("Full Screen"), m_display);
    connect(full, &QAction::triggered, this, &BigTimecodeWindow::toggleFullScreen);
    m_display->addAction(full);
    timer.setInterval(refreshMs);
    connect(&timer, &QTimer::timeout, this, &BigTimecodeWindow::refresh);
    // Fills the display before it is first shown; the timer itself only starts in showEvent.
    refresh();
}

BigTimecodeWindow::Look BigTimecodeWindow::look() const {
    const auto error = w.lastErrorNs();
    // An error within the last errorShowsNs (5 s) by the watch's own clock outranks running or
    // stopped.
    if (error && w.now() - *error < errorShowsNs) return Look::error;
    return w.state().running ? Look::running : Look::stopped;
}

QColor BigTimecodeWindow::colourOf(Look look) {
    switch (look) {
    case Look::running:
        return QColor(0, 230, 90);
    case Look::stopped:
        return QColor(230, 170, 0);
    case Look::error:
        return QColor(255, 50, 40);
    }
    // Reached only for a value outside the enum.
    return Qt::gray;
}

void BigTimecodeWindow::refresh() {
    const watch::LiveState s = w.state();
    const Look l = look();
    QString caption = s.running ? QStringLiteral("RUNNING") : QStringLiteral("STOPPED");
    if (s.rate) caption += QStringLiteral("  %1 fps").arg(QLatin1String(watch::rateName(*s.rate)));
    if (l == Look::error && !w.events().empty()) {
        // The last error's kind.
        for (auto it = w.events().rbegin(); it != w.events().rend(); ++it)
            if (it->isError()) {
                caption +=
                    QStringLiteral("  ") + QString::fromLatin1(watch::kindName(it->kind)).toUpper();
                break;
            }
    }
    // Without a position, dashes in the same shape as a time code.
    m_display->setContent(s.position ? QString::fromStdString(s.position->text())
                                     : QStringLiteral("--:--:--:--"),
                          caption, colourOf(l));
}

void BigTimecodeWindow::toggleFullScreen() {
    const bool full = !isFullScreen();
    // The menu bar would only take room from the digits on a screen of their own.
    if (auto* bar = findChild<QMenuBar*>()) bar->setVisible(!full);
    if (full)
        showFullScreen();
    else
        showNormal();
}

void BigTimecodeWindow::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    refresh();
    // The timer runs only while the window is shown, stopped again in hideEvent.
    timer.start();
}

void BigTimecodeWindow::hideEvent(QHideEvent* event) {
    timer.stop();
    QWidget::hideEvent(event);
}

void BigTimecodeWindow::keyPressEvent(QKeyEvent* event) {
    // Escape toggles only out of full screen; otherwise it passes to the base class.
    if (event->key() == Qt::Key_F11 || (event->key() == Qt::Key_Escape && isFullScreen())) {
        toggleFullScreen();
        return;
    }
    QWidget::keyPressEvent(event);
}

bool BigTimecodeWindow::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_display && event->type() == QEvent::MouseButtonDblClick) {
        toggleFullScreen();
        // Returning true consumes the double-click.
        return true;
    }
    return QWidget::eventFilter(watched, event);
}
