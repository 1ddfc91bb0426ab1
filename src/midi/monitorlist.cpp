// Drawing and scrolling of a monitor list.
#include "midi/monitorlist.h"

#include <QLabel>
#include <QPainter>
#include <QScrollBar>

MonitorList::MonitorList(const QString& heading, QWidget* parent)
    : QAbstractScrollArea(parent), headingLabel(new QLabel(heading, this)) {
    // The heading is a child of the scroll area placed above the viewport: the top viewport margin
    // leaves room of its height, and resizeEvent places it there.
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
    // Two pixels of spacing on top of the font's line height.
    return fontMetrics().height() + 2;
}

int MonitorList::visibleRows() const {
    // At least 1, so paging and the scroll range work even in a very short viewport.
    return std::max(1, viewport()->height() / rowHeight());
}

void MonitorList::updateScrollBar() {
    QScrollBar* bar = verticalScrollBar();
    const auto rows = static_cast<long long>(store.size());
    // Widened first so the row count fits; 100 rows with 20 visible gives a range of 0 to 80, and
    // fewer rows than fit gives 0.
    const int max = static_cast<int>(std::max(0LL, rows - visibleRows()));
    bar->setPageStep(visibleRows());
    bar->setSingleStep(1);
    bar->setRange(0, max);
}

void MonitorList::insertTop(std::string_view text) {
    // Read before inserting: once full the row count stays at the cap after each insertion.
    const bool full = store.size() == store.cap();
    store.insertTop(text);
    QScrollBar* bar = verticalScrollBar();
    // Read before the range changes, since setRange may clamp the value.
    const int value = bar->value();
    updateScrollBar();
    // A reader scrolled down keeps the same rows in view as new ones arrive on top.
    if (value > 0 && !full) bar->setValue(value + 1);
    viewport()->update();
}

void MonitorList::clear() {
    store.clear();
    updateScrollBar();
    verticalScrollBar()->setValue(0);
    viewport()->update();
}

void MonitorList::paintEvent(QPaintEvent*) {
    QPainter p(viewport());
    p.setPen(palette().color(QPalette::Text));
    const int h = rowHeight();
    const auto first = static_cast<std::size_t>(verticalScrollBar()->value());
    const int width = viewport()->width() - 4;
    // One row past the visible count, so a partly shown row at the bottom is drawn too.
    for (int line = 0; line <= visibleRows(); ++line) {
        const std::size_t index = first + static_cast<std::size_t>(line);
        if (index >= store.size()) break;
        const std::string_view text = store.row(index);
        p.drawText(QRect(2, line * h, width, h), Qt::AlignLeft | Qt::AlignVCenter,
                   QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())));
    }
}

void MonitorList::resizeEvent(QResizeEvent* event) {
    QAbstractScrollArea::resizeEvent(event);
    const QRect vp = viewport()->geometry();
    // The label spans from the frame's top edge down to the viewport's top.
    headingLabel->setGeometry(vp.left(), frameWidth(), vp.width(), vp.top() - frameWidth());
    updateScrollBar();
}

// Nothing is moved pixel by pixel; paintEvent redraws from the scroll bar's value.
void MonitorList::scrollContentsBy(int, int) {
    viewport()->update();
}
