// Drawing and scrolling of a monitor list.
#include "midiwindow/monitorlist.h"

#include <QLabel>
#include <QPainter>
#include <QScrollBar>

MonitorList::MonitorList(const QString& heading, QWidget* parent)
    : QAbstractScrollArea(parent), headingLabel(new QLabel(heading, this)) {
    headingLabel->setFrameShape(QFrame::StyledPanel);
    headingLabel->setContentsMargins(4, 0, 4, 0);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setViewportMargins(0, headingLabel->sizeHint().height(), 0, 0);
    viewport()->setBackgroundRole(QPalette::Base);
    viewport()->setAutoFillBackground(true);
    updateScrollBar();
}

QString MonitorList::heading() const {
    return headingLabel->text();
}

int MonitorList::rowHeight() const {
    return fontMetrics().height() + 2;
}

int MonitorList::visibleRows() const {
    return std::max(1, viewport()->height() / rowHeight());
}

void MonitorList::updateScrollBar() {
    QScrollBar* bar = verticalScrollBar();
    const auto rows = static_cast<long long>(store.size());
    const int max = static_cast<int>(std::max(0LL, rows - visibleRows()));
    bar->setPageStep(visibleRows());
    bar->setSingleStep(1);
    bar->setRange(0, max);
}

void MonitorList::insertTop(const monitor::Entry& entry) {
    const bool full = store.size() == store.cap();
    store.insertTop(entry);
    QScrollBar* bar = verticalScrollBar();
    const int value = bar->value();
    updateScrollBar();
    // A reader scrolled down keeps the same rows in view as new ones arrive on top.
    if (value > 0 && !full) bar->setValue(value + 1);
    viewport()->update();
}

void MonitorList::clear() {
    store.clear();
    longRows.clear();
    updateScrollBar();
    verticalScrollBar()->setValue(0);
    viewport()->update();
}

namespace {

bool isHexDigit(char c) {
    return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F') || (c >= 'a' && c <= 'f');
}

// Whether row holds a byte, two hexadecimal digits standing alone, at i.
bool byteAt(std::string_view row, std::size_t i) {
    return i + 1 < row.size() && isHexDigit(row[i]) && isHexDigit(row[i + 1]) &&
           (i == 0 || row[i - 1] == ' ') && (i + 2 == row.size() || row[i + 2] == ' ');
}

} // namespace

QString MonitorList::shownText(std::string_view row) {
    // A row with more bytes needs at least three characters for each of them.
    if (row.size() < 3 * (shownBytes + 1) - 1)
        return QString::fromUtf8(row.data(), static_cast<qsizetype>(row.size()));
    std::size_t bytes = 0;
    std::size_t cut = 0;
    for (std::size_t i = 0; i + 1 < row.size(); ++i) {
        if (!byteAt(row, i)) continue;
        if (++bytes == shownBytes) cut = i + 2;
        ++i;
    }
    if (bytes <= shownBytes)
        return QString::fromUtf8(row.data(), static_cast<qsizetype>(row.size()));
    return QString::fromUtf8(row.data(), static_cast<qsizetype>(cut)) +
           QStringLiteral(" \u2026 (%1 bytes)").arg(bytes);
}

QString MonitorList::shownRow(std::size_t index) {
    const std::uint64_t id = store.rowId(index);
    if (const auto found = longRows.find(id); found != longRows.end()) return found->second;
    const std::string text = store.text(index);
    if (text.size() < 3 * (shownBytes + 1) - 1)
        return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
    return longRows.emplace(id, shownText(text)).first->second;
}

void MonitorList::paintEvent(QPaintEvent*) {
    QPainter p(viewport());
    p.setPen(palette().color(QPalette::Text));
    const int h = rowHeight();
    const auto first = static_cast<std::size_t>(verticalScrollBar()->value());
    const int width = viewport()->width() - 4;
    // Long rows that left the view leave the cache.
    const std::uint64_t newest = store.size() > first ? store.rowId(first) : 0;
    std::erase_if(longRows, [&](const auto& entry) {
        return entry.first > newest ||
               newest - entry.first > static_cast<std::uint64_t>(visibleRows());
    });
    for (int line = 0; line <= visibleRows(); ++line) {
        const std::size_t index = first + static_cast<std::size_t>(line);
        if (index >= store.size()) break;
        p.drawText(QRect(2, line * h, width, h), Qt::AlignLeft | Qt::AlignVCenter, shownRow(index));
    }
}

void MonitorList::resizeEvent(QResizeEvent* event) {
    QAbstractScrollArea::resizeEvent(event);
    const QRect vp = viewport()->geometry();
    headingLabel->setGeometry(vp.left(), frameWidth(), vp.width(), vp.top() - frameWidth());
    updateScrollBar();
}

void MonitorList::scrollContentsBy(int, int) {
    viewport()->update();
}
