// The list of the event and configuration tables: a text cell, a description cell and a run of
// check-box cells per row, read and written as tab-separated lines and as transfer records.
#pragma once

#include "protocol/gpomessages.h"
#include "gpo/listboxbase.h"

#include <QVector>

#include <cstdint>
#include <optional>

class qvlistbox : public ListBoxBase {
    Q_OBJECT
public:
    enum class CellKind { Text, EditableText, CheckBox };

    explicit qvlistbox(QWidget* parent = nullptr);

    // Cells of rows added afterwards take the kind of their column (Text unless set).
    void setColumnKind(int column, CellKind kind);
    CellKind columnKind(int column) const;

    bool checked(int row, int column) const;
    // A change made here is reported through checkChanged like one made with the mouse.
    void setChecked(int row, int column, bool on);

    // cell 0, tab, cell 1, then for every further column a tab and "X" (checked) or " ".
    QString getrow(int row) const;
    // Appends a row from a tab-separated line: field 1 is cell 0, field 2 cell 1, every further
    // field checks the next box when it is "X" or "x". Fields beyond the last column are
    // ignored; a short line leaves the remaining cells empty and unchecked.
    void putrow(const QString& line);
    // Appends a row with cell 0 set, everything else empty and unchecked.
    void addrow(const QString& cell0);

    // Bit k - 1 set when the box in column k + 1 is checked, k = 1 … 7.
    std::uint8_t maskbyte(int row) const;
    // The row's transfer record (gpomsg::record of cell 0 and the mask); nothing when the
    // timecode characters are not all ASCII.
    std::optional<gpomsg::Bytes> gethexrow(int row) const;

signals:
    // A check box changed (by the user or setChecked; not while rows are being added).
    void checkChanged(int row, int column);

private:
    void checkRow(int row) const;
    int appendEmptyRow();

    QVector<CellKind> kinds;
    bool addingRow = false;
};
