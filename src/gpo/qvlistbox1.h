// The list of text cells that holds the output names and shows which outputs are on: rows
// are read and written as tab-separated lines, and a fill rule can paint cells green.
#pragma once

#include "gpo/listboxbase.h"

#include <functional>

class qvlistbox1 : public ListBoxBase {
    Q_OBJECT
public:
    using FillRule = std::function<bool(int row, int column)>;

    explicit qvlistbox1(QWidget* parent = nullptr);

    // All cells of the row joined by tabs.
    QString getrow(int row) const;
    // Appends a row whose cells take the tab-separated fields in order; fields beyond the last
    // column are ignored, cells without a field stay empty.
    void putrow(const QString& line);

    // While on, a click on a cell edits its text in place.
    void setCellsEditable(bool on);
    bool cellsEditable() const { return editable; }

    // Asked for every cell each time it is painted: true fills the cell with pure green
    // (0, 255, 0) under its text, which is then drawn in black.
    void setFillRule(FillRule rule);
    bool filled(int row, int column) const { return fill && fill(row, column); }
    // Sets every cell again to its own text, so that the row repaints in the current state.
    void refreshCells();

private:
    FillRule fill;
    bool editable = false;
};
