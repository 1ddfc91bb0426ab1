// What both GPO list classes share: a grid-lined table with optional headings, a column-width
// list where "*" takes the remaining width, and plain text access to cells.
#pragma once

#include <QString>
#include <QStringList>
#include <QTableWidget>

class ListBoxBase : public QTableWidget {
    Q_OBJECT
public:
    explicit ListBoxBase(QWidget* parent = nullptr);

    // One heading per column; an empty list hides the heading row.
    void setHeadings(const QStringList& headings);
    QString heading(int column) const;
    void setHeading(int column, const QString& text);

    // Comma-separated widths in pixels, one per column; "*" shares the remaining width.
    // Entries that are neither are skipped and leave their column as it is.
    void setColumnWidths(const QString& widths);

    // The text of a cell; an empty text for a cell that does not exist.
    QString cellText(int row, int column) const;

protected:
    // A cell item that exists, created empty when missing; row and column must be inside.
    QTableWidgetItem* cellItem(int row, int column);
};
