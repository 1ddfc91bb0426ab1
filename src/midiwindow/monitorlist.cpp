// Drawing, scrolling and selecting in a monitor list.
#include "midiwindow/monitorlist.h"

#include "controls/steadyscrollbar.h"
#include "utils/monotonic.h"

#include <QBackingStore>
#include <QDateTime>
#include <QKeyEvent>
#include <QLabel>
#include <QLocale>
#include <QMouseEvent>
#include <QPaintEngine>
#include <QPaintEvent>
#include <QPainter>
#include <QScrollBar>

#include <unordered_set>

namespace {

// Rows a search has found, and the one it stands on.
const QColor matchColour(255, 236, 140);
const QColor currentMatchColour(255, 170, 60);

} // namespace

MonitorList::MonitorList(const QString& heading, QWidget* parent)
    : QAbstractScrollArea(parent), headingLabel(new QLabel(heading, this)),
      countLabel(new QLabel(headingLabel)) {
    headingLabel->setFrameShape(QFrame::StyledPanel);
    headingLabel->setContentsMargins(4, 0, 4, 0);
    countLabel->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    // Every new row sets the bar's range: it repaints only when its handle moves.
    setVerticalScrollBar(new SteadyScrollBar(Qt::Vertical, this));
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The top margin keeps a heading's height free above the rows; resizeEvent puts the heading
    // label in it.
    setViewportMargins(0, headingLabel->sizeHint().height(), 0, 0);
    setFocusPolicy(Qt::ClickFocus);
    viewport()->setBackgroundRole(QPalette::Base);
    viewport()->setAutoFillBackground(true);
    // The wall clock as the computer tells it now, until the window gives the unit model's.
    const qint64 wallAtStart = QDateTime::currentMSecsSinceEpoch();
    const std::int64_t monoAtStart = monotonic::nowNs();
    // A row 2.5 s after the list was made (ns - monoAtStart = 2,500,000,000) shows wallAtStart +
    // 2500 ms; the integer division drops anything below a millisecond.
    wallClock = [wallAtStart, monoAtStart](std::int64_t ns) {
        return wallAtStart + (ns - monoAtStart) / 1000000;
    };
    // With a zero interval each step runs once the pending events are handled; viewChanged starts
    // the timer again while the view is still busy.
    workTimer.setSingleShot(true);
    workTimer.setInterval(0);
    connect(&workTimer, &QTimer::timeout, this, &MonitorList::workStep);
    countTimer.setSingleShot(true);
    // viewChanged only starts this timer when it is idle, so during a burst the label changes at
    // most every 100 ms instead of once per row.
    countTimer.setInterval(100);
    connect(&countTimer, &QTimer::timeout, this, [this] {
        countLabel->setText(countText());
        emit countsChanged();
    });
    // Any number of linesChanged calls within one pass of the event loop end in a single
    // refreshLines.
    refreshTimer.setSingleShot(true);
    refreshTimer.setInterval(0);
    connect(&refreshTimer, &QTimer::timeout, this, &MonitorList::refreshLines);
    countLabel->setText(countText());
    updateScrollBar();
}

QString MonitorList::heading() const {
    return headingLabel->text();
}

QString MonitorList::countText() const {
    // A fixed English locale groups thousands with a comma, as in "48,210", whatever the system's
    // locale.
    const QLocale english(QLocale::English);
    return english.toString(static_cast<qulonglong>(shown.messageCount())) +
           QStringLiteral(" of ") + english.toString(static_cast<qulonglong>(store.size()));
}

int MonitorList::rowHeight() const {
    // Two pixels of spacing per row; painting, mouse hits and the scroll range all use this
    // height.
    return fontMetrics().height() + 2;
}

int MonitorList::visibleRows() const {
    // At least one row, even when the viewport is shorter than a row, so the page step stays
    // positive.
    return std::max(1, viewport()->height() / rowHeight());
}

std::size_t MonitorList::topRow() const {
    // The scroll bar counts rows, not pixels: its value is the position of the top row.
    return static_cast<std::size_t>(verticalScrollBar()->value());
}

void MonitorList::updateScrollBar() {
    QScrollBar* bar = verticalScrollBar();
    const auto rows = static_cast<long long>(shown.size());
    // With 100 rows and 20 in view the range is 0 to 80, so the last row can reach the bottom;
    // with fewer rows than fit it is 0. The signed type keeps the subtraction from wrapping.
    const int max = static_cast<int>(std::max(0LL, rows - visibleRows()));
    bar->setPageStep(visibleRows());
    bar->setSingleStep(1);
    bar->setRange(0, max);
}

// A reader scrolled down keeps the same rows in view as new ones arrive on top: the scroll bar
// moves by as many rows as the view gained there since `added` (its addedOnTop() then).
void MonitorList::viewChanged(std::uint64_t added, int value) {
    updateScrollBar();
    // At value 0 the reader is at the top and stays there to see the newest rows. At value 10,
    // with 3 rows added on top since `added`, the bar moves to 13.
    if (value > 0) verticalScrollBar()->setValue(value + int(shown.addedOnTop() - added));
    linesChanged();
    if (!countTimer.isActive()) countTimer.start();
    // A view with work left gets its next step through the event loop.
    if (shown.busy() && !workTimer.isActive()) workTimer.start();
}

void MonitorList::workStep() {
    // The bar's value and the top count are taken before the step so viewChanged can tell how far
    // the view grew on top.
    const std::uint64_t added = shown.addedOnTop();
    const int value = verticalScrollBar()->value();
    shown.step(stepBudget);
    viewChanged(added, value);
}

void MonitorList::finishWork() {
    // Any queued step is dropped because finish does all the remaining work now.
    workTimer.stop();
    const std::uint64_t added = shown.addedOnTop();
    const int value = verticalScrollBar()->value();
    shown.finish();
    viewChanged(added, value);
    // The delayed count update is dropped and the counts are shown at once.
    countTimer.stop();
    countLabel->setText(countText());
    emit countsChanged();
}

void MonitorList::insertTop(const monitor::Entry& entry) {
    const std::uint64_t added = shown.addedOnTop();
    const int value = verticalScrollBar()->value();
    // The store's result for the new row is handed to the view, which decides whether and where
    // the row shows.
    shown.rowInserted(store.insertTop(entry));
    viewChanged(added, value);
}

void MonitorList::clear() {
    store.clear();
    // The cached texts, the current match and the selection anchor all hold ids that no longer
    // exist.
    shown.cleared();
    longRows.clear();
    currentMatchId.reset();
    anchorId.reset();
    verticalScrollBar()->setValue(0);
    // Passing the view's own top count as `added`, with value 0, leaves the bar at the top.
    viewChanged(shown.addedOnTop(), 0);
}

// A new filter or folding shows the newest rows first: the view fills from the top.
void MonitorList::setFilter(const monitor::Filter& f) {
    // The same filter again leaves the scroll position and the work as they are.
    if (f == shown.filter()) return;
    shown.setFilter(f);
    // The first step of the new view runs at once; the rest follows on the work timer.
    verticalScrollBar()->setValue(0);
    workStep();
}

void MonitorList::setFold(bool on) {
    if (on == shown.fold()) return;
    shown.setFold(on);
    verticalScrollBar()->setValue(0);
    workStep();
}

void MonitorList::setQuery(const monitor::Query& q) {
    shown.setQuery(q);
    // The old current match may no longer match the new query.
    currentMatchId.reset();
    workStep();
}

void MonitorList::setPaused(bool on) {
    shown.setPaused(on);
    // Only resuming starts a step; pausing leaves the work timer as it is.
    if (!on) workStep();
}

// ---- time column ----

void MonitorList::setTimeColumn(TimeColumn c) {
    if (c == timeMode) return;
    timeMode = c;
    linesChanged();
}

void MonitorList::setWallClock(std::function<qint64(std::int64_t)> wallMs) {
    wallClock = std::move(wallMs);
    // Raising the generation makes every LineLook differ from the one on screen, so every line
    // repaints, because time texts are not part of the look.
    ++lookGeneration;
    linesChanged();
}

void MonitorList::setTimeOrigin(std::int64_t monoNs) {
    originNs = monoNs;
    ++lookGeneration;
    linesChanged();
}

QString MonitorList::timeText(std::size_t pos) const {
    if (timeMode == TimeColumn::off || pos >= shown.size()) return {};
    const std::int64_t ns = store.row(shown.idAt(pos)).monoNs;
    switch (timeMode) {
    case TimeColumn::wall:
        return QDateTime::fromMSecsSinceEpoch(wallClock(ns))
            .toString(QStringLiteral("HH:mm:ss.zzz"));
    case TimeColumn::sinceFirst:
        // A row 1.5 s after the origin shows "1.500".
        return QString::number(static_cast<double>(ns - originNs) / 1e9, 'f', 3);
    case TimeColumn::delta: {
        // Position 0 is the newest, so the row below is the older one the delta counts from; the
        // bottom row has none and shows nothing. At 2.125 s over 2.000 s it shows "+0.125".
        if (pos + 1 >= shown.size()) return {};
        const std::int64_t before = store.row(shown.idAt(pos + 1)).monoNs;
        return QStringLiteral("+") +
               QString::number(static_cast<double>(ns - before) / 1e9, 'f', 3);
    }
    case TimeColumn::off:
        break;
    }
    return {};
}

int MonitorList::timeWidth() const {
    // Wide enough for "00:00:00.000" plus an 8-pixel gap; the text is drawn in timeW - 8.
    return timeMode == TimeColumn::off
               ? 0
               : fontMetrics().horizontalAdvance(QStringLiteral("00:00:00.000")) + 8;
}

QString MonitorList::foldMark(std::size_t pos) const {
    // A count of 120 gives "×120"; a position past the end counts as one message and has no mark.
    const std::uint32_t n = pos < shown.size() ? shown.countAt(pos) : 1;
    return n > 1 ? QStringLiteral("\u00D7") + QString::number(n) : QString();
}

// ---- search ----

std::optional<std::size_t> MonitorList::currentMatch() const {
    // The match is kept by id so it stays on the same row as new rows push it down; it counts only
    // while that row is in the view and still matches.
    if (!currentMatchId) return std::nullopt;
    const auto pos = shown.positionOf(*currentMatchId);
    if (!pos || !shown.matchAt(*pos)) return std::nullopt;
    return pos;
}

std::size_t MonitorList::currentMatchNumber() const {
    const auto pos = currentMatch();
    if (!pos) return 0;
    // The current match's number is one plus the matches above it: with matches at 2, 5 and 9 and
    // the current one at 9 it is 3.
    std::size_t n = 1;
    for (std::size_t p = 0; p < *pos; ++p)
        n += shown.matchAt(p);
    return n;
}

bool MonitorList::gotoMatch(bool older) {
    if (shown.matchCount() == 0) return false;
    const std::size_t top = topRow();
    const std::size_t bottom =
        std::min(shown.size(), top + static_cast<std::size_t>(visibleRows()));
    std::optional<std::size_t> found;
    // Without a current match the search starts from what is in view. Going older it takes the top
    // row if that row matches, and otherwise the next match after it. Going newer it starts from
    // the bottom edge.
    if (const auto cur = currentMatch())
        found = shown.nextMatch(*cur, older);
    else if (older)
        found = top < shown.size() && shown.matchAt(top) ? std::optional(top)
                                                         : shown.nextMatch(top, true);
    else
        found = shown.nextMatch(bottom, false);
    // Past the last match the search goes round to the other end.
    if (!found)
        found = older
                    ? (shown.matchAt(0) ? std::optional<std::size_t>(0) : shown.nextMatch(0, true))
                    : shown.nextMatch(shown.size(), false);
    if (!found) return false;
    currentMatchId = shown.idAt(*found);
    showRow(*found);
    linesChanged();
    emit countsChanged();
    return true;
}

void MonitorList::showRow(std::size_t pos) {
    QScrollBar* bar = verticalScrollBar();
    const auto top = static_cast<std::size_t>(bar->value());
    const auto rowsInView = static_cast<std::size_t>(visibleRows());
    // A row already in view does not scroll the list.
    if (pos >= top && pos < top + rowsInView) return;
    // Out of view: the row goes a third of the way down, so what came before shows too.
    bar->setValue(static_cast<int>(pos > rowsInView / 3 ? pos - rowsInView / 3 : 0));
}

// ---- selection ----

void MonitorList::selectRow(std::size_t pos, Qt::KeyboardModifiers modifiers) {
    if (pos >= shown.size()) return;
    if (modifiers & Qt::ShiftModifier) {
        // The anchor is found by id; if it is gone from the view or was never set, the range
        // starts at pos itself.
        const auto anchor = anchorId ? shown.positionOf(*anchorId) : std::nullopt;
        // Shift with Ctrl adds the range to the selection; Shift alone replaces it.
        if (!(modifiers & Qt::ControlModifier)) shown.clearSelection();
        shown.selectRange(anchor.value_or(pos), pos);
    } else if (modifiers & Qt::ControlModifier) {
        shown.setSelected(pos, !shown.selectedAt(pos));
        // Ctrl moves the anchor to the clicked row whether it was selected or deselected.
        anchorId = shown.idAt(pos);
    } else {
        shown.clearSelection();
        shown.setSelected(pos, true);
        anchorId = shown.idAt(pos);
    }
    linesChanged();
    emit countsChanged();
}

void MonitorList::selectAll() {
    shown.selectAll();
    linesChanged();
    emit countsChanged();
}

void MonitorList::mousePressEvent(QMouseEvent* event) {
    // Every button makes this the active list, before the check for the left one.
    emit activated();
    if (event->button() != Qt::LeftButton) return;
    // A click below the last row gives a position past the end, which selectRow ignores.
    const int line = static_cast<int>(event->position().y()) / rowHeight();
    selectRow(topRow() + static_cast<std::size_t>(std::max(0, line)), event->modifiers());
}

void MonitorList::keyPressEvent(QKeyEvent* event) {
    if (event->matches(QKeySequence::SelectAll)) {
        selectAll();
        return;
    }
    // Escape is taken only when something is selected; otherwise the key goes on to the base
    // class.
    if (event->key() == Qt::Key_Escape && shown.selectedCount() > 0) {
        shown.clearSelection();
        linesChanged();
        emit countsChanged();
        return;
    }
    QAbstractScrollArea::keyPressEvent(event);
}

// ---- drawing ----

namespace {

bool isHexDigit(char c) {
    return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F') || (c >= 'a' && c <= 'f');
}

// Whether row holds a byte, two hexadecimal digits standing alone, at i.
bool byteAt(std::string_view row, std::size_t i) {
    // In "F0 7E" bytes stand at 0 and 3; in "127" nothing does at 0, because the third digit
    // follows the pair.
    return i + 1 < row.size() && isHexDigit(row[i]) && isHexDigit(row[i + 1]) &&
           (i == 0 || row[i - 1] == ' ') && (i + 2 == row.size() || row[i + 2] == ' ');
}

} // namespace

QString MonitorList::shownText(std::string_view row, std::size_t bytesLeftOut) {
    // A row with more bytes needs at least three characters for each of them.
    if (bytesLeftOut == 0 && row.size() < 3 * (shownBytes + 1) - 1)
        return QString::fromUtf8(row.data(), static_cast<qsizetype>(row.size()));
    std::size_t bytes = 0;
    std::size_t cut = 0;
    for (std::size_t i = 0; i + 1 < row.size(); ++i) {
        if (!byteAt(row, i)) continue;
        // cut ends just after the digits of the 256th byte; `++i` skips the second digit of the
        // pair.
        if (++bytes == shownBytes) cut = i + 2;
        ++i;
    }
    // If 257 bytes were written and 1000 were left out, the total is 1257, and the text is cut
    // after the 256th byte with "… (1257 bytes)".
    bytes += bytesLeftOut;
    if (bytes <= shownBytes)
        return QString::fromUtf8(row.data(), static_cast<qsizetype>(row.size()));
    return QString::fromUtf8(row.data(), static_cast<qsizetype>(cut)) +
           QStringLiteral(" \u2026 (%1 bytes)").arg(bytes);
}

QString MonitorList::shownRow(std::uint64_t id) {
    if (const auto found = longRows.find(id); found != longRows.end()) return found->second;
    // Only as many bytes as a row shows, and one more, are written out: the rest stand beyond
    // the cut, each a lone pair of digits, and are counted without being written.
    const MonitorRows::Row r = store.row(id);
    std::string text;
    const std::size_t leftOut =
        monitor::appendMonitorText(text, r.form, r.bytes, r.note, shownBytes + 1);
    // A short row is not cached; only rows long enough to be cut go into longRows, and paintEvent
    // prunes them.
    if (leftOut == 0 && text.size() < 3 * (shownBytes + 1) - 1)
        return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
    return longRows.emplace(id, shownText(text, leftOut)).first->second;
}

int MonitorList::foldWidth(std::size_t first) const {
    int foldW = 0;
    // With folding off the column has no width. `<=` includes the line cut by the bottom edge, as
    // lineLooks does.
    for (int line = 0; shown.fold() && line <= visibleRows(); ++line) {
        const std::size_t pos = first + static_cast<std::size_t>(line);
        if (pos >= shown.size()) break;
        if (shown.countAt(pos) > 1)
            foldW = std::max(foldW, fontMetrics().horizontalAdvance(foldMark(pos)) + 8);
    }
    return foldW;
}

std::vector<MonitorList::LineLook> MonitorList::lineLooks() const {
    const std::size_t first = topRow();
    const auto current = currentMatch();
    LineLook common;
    common.rowH = rowHeight();
    common.width = viewport()->width();
    common.timeW = timeWidth();
    common.foldW = foldWidth(first);
    common.timeMode = timeMode;
    common.generation = lookGeneration;
    // Lines past the last row keep the id noRow.
    std::vector<LineLook> looks(static_cast<std::size_t>(visibleRows()) + 1, common);
    for (std::size_t line = 0; line < looks.size(); ++line) {
        const std::size_t pos = first + line;
        if (pos >= shown.size()) break;
        LineLook& l = looks[line];
        l.id = shown.idAt(pos);
        // The row below is part of the look, so a delta time repaints when that row changes.
        if (pos + 1 < shown.size()) l.nextId = shown.idAt(pos + 1);
        l.count = shown.countAt(pos);
        l.selected = shown.selectedAt(pos);
        l.match = shown.matchAt(pos);
        l.current = current == pos;
    }
    return looks;
}

void MonitorList::linesChanged() {
    if (!refreshTimer.isActive()) refreshTimer.start();
}

void MonitorList::refreshLines() {
    // A hidden viewport is left alone; its next paint records what is on screen.
    if (!viewport()->isVisible()) return;
    const std::vector<LineLook> now = lineLooks();
    // A different line count, including the empty record before the first paint, repaints the
    // whole viewport.
    if (onScreen.size() != now.size()) {
        viewport()->update();
        return;
    }
    const int n = static_cast<int>(now.size());
    const int h = now.front().rowH;
    // How many lines the rows moved down (up when negative): found by the row on top.
    int moved = 0;
    // If the old top row now stands at line k, the rows moved down k lines. For example, three
    // rows inserted at the top while the list is at the top give moved = 3.
    if (onScreen[0] && onScreen[0]->id != LineLook::noRow) {
        for (int line = 1; line < n; ++line)
            if (now[static_cast<std::size_t>(line)].id == onScreen[0]->id) {
                moved = line;
                break;
            }
    }
    // Otherwise, if the new top row stood at line k before, the rows moved up k lines.
    if (moved == 0 && now[0].id != LineLook::noRow) {
        for (int line = 1; line < n; ++line) {
            const auto& was = onScreen[static_cast<std::size_t>(line)];
            if (was && was->id == now[0].id) {
                moved = -line;
                break;
            }
        }
    }
    if (moved != 0) {
        // The pixels are moved, and the recorded looks are shifted the same way. Lines brought in
        // at an edge have no recorded look, so they are drawn.
        viewport()->scroll(0, moved * h);
        std::vector<std::optional<LineLook>> shifted(onScreen.size());
        for (int line = 0; line < n; ++line) {
            const int from = line - moved;
            if (from >= 0 && from < n)
                shifted[static_cast<std::size_t>(line)] = onScreen[static_cast<std::size_t>(from)];
        }
        onScreen = std::move(shifted);
    }
    QRegion stale;
    // A line whose recorded look is unknown or differs from its current one is marked for
    // repainting.
    for (int line = 0; line < n; ++line) {
        const auto& was = onScreen[static_cast<std::size_t>(line)];
        if (!was || !(*was == now[static_cast<std::size_t>(line)]))
            stale += QRect(0, line * h, now.front().width, h);
    }
    if (!stale.isEmpty()) viewport()->update(stale);
}

void MonitorList::paintEvent(QPaintEvent* event) {
    QPainter p(viewport());
    const std::vector<LineLook> looks = lineLooks();
    const int h = looks.front().rowH;
    const std::size_t first = topRow();
    const int width = viewport()->width() - 4;
    const int timeW = looks.front().timeW;
    const int foldW = looks.front().foldW;
    std::unordered_set<std::uint64_t> inView;
    // What is on screen is known from the paints into the window's backing store.
    QBackingStore* store = viewport()->window()->backingStore();
    // Painting into the backing store's device means the paint reaches the window. Any other
    // device, such as a grab, records nothing.
    const bool toScreen =
        store && p.paintEngine() && p.paintEngine()->paintDevice() == store->paintDevice();
    onScreen.resize(looks.size());
    for (int line = 0; line < static_cast<int>(looks.size()); ++line) {
        const LineLook& look = looks[static_cast<std::size_t>(line)];
        const QRect band(0, line * h, viewport()->width(), h);
        const QRegion shownBand(band & viewport()->rect());
        // Lines outside the paint region keep their recorded look.
        const bool touched = event->region().intersects(shownBand);
        // A line drawn whole into the window shows its look now; one drawn in part, or drawn
        // elsewhere (a grab), is not known.
        if (touched) {
            const bool whole = toScreen && shownBand.subtracted(event->region()).isEmpty();
            onScreen[static_cast<std::size_t>(line)] =
                whole ? std::optional<LineLook>(look) : std::nullopt;
        }
        if (look.id == LineLook::noRow) continue;
        // Every row in view counts, drawn or not, so its cached text is kept.
        inView.insert(look.id);
        // A line outside the paint is not laid out only to be clipped away.
        if (!touched) continue;
        const std::size_t pos = first + static_cast<std::size_t>(line);
        // Selection outranks the current match, which outranks any other match.
        if (look.selected)
            p.fillRect(band, palette().color(QPalette::Highlight));
        else if (look.current)
            p.fillRect(band, currentMatchColour);
        else if (look.match)
            p.fillRect(band, matchColour);
        p.setPen(palette().color(look.selected ? QPalette::HighlightedText : QPalette::Text));
        int x = 2;
        if (timeW > 0) {
            p.drawText(QRect(x, line * h, timeW - 8, h), Qt::AlignRight | Qt::AlignVCenter,
                       timeText(pos));
            x += timeW;
        }
        if (foldW > 0) {
            p.drawText(QRect(x, line * h, foldW - 8, h), Qt::AlignRight | Qt::AlignVCenter,
                       foldMark(pos));
            x += foldW;
        }
        // The text ends 2 pixels before the viewport's right edge.
        p.drawText(QRect(x, line * h, width - x + 2, h), Qt::AlignLeft | Qt::AlignVCenter,
                   shownRow(look.id));
    }
    // Long rows that left the view leave the cache.
    std::erase_if(longRows, [&inView](const auto& entry) { return !inView.contains(entry.first); });
}

void MonitorList::resizeEvent(QResizeEvent* event) {
    QAbstractScrollArea::resizeEvent(event);
    const QRect vp = viewport()->geometry();
    // The heading fills the top margin between the frame and the viewport.
    headingLabel->setGeometry(vp.left(), frameWidth(), vp.width(), vp.top() - frameWidth());
    // The count is right-aligned inside the heading, 6 pixels short of its right end.
    countLabel->setGeometry(0, 0, headingLabel->width() - 6, headingLabel->height());
    // A new height changes how many rows fit, and so the page step and range.
    updateScrollBar();
}

void MonitorList::scrollContentsBy(int, int) {
    // The pixels are not scrolled here: refreshLines finds how far the rows moved by their ids and
    // scrolls and repaints from that.
    linesChanged();
}

// A new font or palette repaints the whole list.
void MonitorList::changeEvent(QEvent* event) {
    // Clearing the record makes its size differ from the current looks, so the next refreshLines
    // repaints the whole viewport.
    if (event->type() == QEvent::FontChange || event->type() == QEvent::PaletteChange ||
        event->type() == QEvent::StyleChange)
        onScreen.clear();
    QAbstractScrollArea::changeEvent(event);
}
