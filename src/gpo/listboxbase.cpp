// Shared set-up of the GPO lists: headings, width lists and grid lines.
#include "gpo/listboxbase.h"

#include <QHeaderView>

// Only the column headings are shown: the row-number column is hidden, and the headings neither
// react to clicks nor light up with the current cell, so they act only as labels.
ListBoxBase::ListBoxBase(QWidget* parent) : QTableWidget(parent) {
    setShowGrid(true);
    verticalHeader()->hide();
    // Rows as tight as the designed list heights expect: the three configuration rows fit.
    verticalHeader()->setMinimumSectionSize(10);
    verticalHeader()->setDefaultSectionSize(20);
    horizontalHeader()->setFixedHeight(22);
    // The last column does not stretch on its own; it fills the remaining width only when
    // setColumnWidths gives it "*".
    horizontalHeader()->setStretchLastSection(false);
    horizontalHeader()->setSectionsClickable(false);
    horizontalHeader()->setHighlightSections(false);
    setWordWrap(false);
    setCornerButtonEnabled(false);
}

void ListBoxBase::setHeadings(const QStringList& headings) {
    // An empty list hides the heading row but leaves the earlier labels in place; a later
    // non-empty list shows the row again.
    if (headings.isEmpty()) {
        horizontalHeader()->hide();
        return;
    }
    setHorizontalHeaderLabels(headings);
    horizontalHeader()->show();
}

QString ListBoxBase::heading(int column) const {
    const auto* item = horizontalHeaderItem(column);
    return item ? item->text() : QString();
}

void ListBoxBase::setHeading(int column, const QString& text) {
    // A column outside the table is ignored, so no heading item is ever made past the last column.
    if (column < 0 || column >= columnCount()) return;
    if (auto* item = horizontalHeaderItem(column))
        item->setText(text);
    else
        setHorizontalHeaderItem(column, new QTableWidgetItem(text));
}

// Example: "100, *, abc" on a three-column table gives column 0 100 px that the user can resize,
// makes column 1 share the rest, and leaves column 2 untouched; entries past the last column are
// never read.
void ListBoxBase::setColumnWidths(const QString& widths) {
    const QStringList parts = widths.split(',');
    for (int c = 0; c < columnCount() && c < parts.size(); ++c) {
        const QString w = parts[c].trimmed();
        if (w == "*") {
            horizontalHeader()->setSectionResizeMode(c, QHeaderView::Stretch);
            continue;
        }
        bool ok = false;
        const int px = w.toInt(&ok);
        // A non-number or a negative width skips only this column and keeps its earlier mode and
        // size.
        if (!ok || px < 0) continue;
        horizontalHeader()->setSectionResizeMode(c, QHeaderView::Interactive);
        horizontalHeader()->resizeSection(c, px);
    }
}

QString ListBoxBase::cellText(int row, int column) const {
    const auto* it = item(row, column);
    return it ? it->text() : QString();
}

// The table takes ownership of the created item, so callers can set text or check state on the
// result without a null check.
QTableWidgetItem* ListBoxBase::cellItem(int row, int column) {
    auto* it = item(row, column);
    if (!it) {
        it = new QTableWidgetItem();
        setItem(row, column, it);
    }
    return it;
}
