// Event and configuration list: cell kinds, row lines and transfer records.
#include "gpo/qvlistbox.h"

#include "utils/qvsr.h"

#include <QSignalBlocker>

qvlistbox::qvlistbox(QWidget* parent) : ListBoxBase(parent) {
    setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::SelectedClicked |
                    QAbstractItemView::EditKeyPressed | QAbstractItemView::AnyKeyPressed);
    // Only check-box columns emit checkChanged; text edits change items too but are dropped here.
    // The addingRow guard keeps row-building writes from reporting a change.
    connect(this, &QTableWidget::itemChanged, this, [this](QTableWidgetItem* it) {
        if (addingRow || !it) return;
        if (columnKind(it->column()) == CellKind::CheckBox)
            emit checkChanged(it->row(), it->column());
    });
}

void qvlistbox::setColumnKind(int column, CellKind kind) {
    if (column < 0) return;
    // Growing fills the gap with Text, e.g. setting column 4 on an empty list makes columns 0–3
    // Text.
    if (kinds.size() <= column) kinds.resize(column + 1, CellKind::Text);
    kinds[column] = kind;
}

qvlistbox::CellKind qvlistbox::columnKind(int column) const {
    return column >= 0 && column < kinds.size() ? kinds[column] : CellKind::Text;
}

void qvlistbox::checkRow(int row) const {
    if (row < 0 || row >= rowCount())
        throw OutOfBounds("row " + std::to_string(row) + " outside a list of " +
                          std::to_string(rowCount()));
}

bool qvlistbox::checked(int row, int column) const {
    const auto* it = item(row, column);
    // A column whose kind is not CheckBox always reads as unchecked, even if its item carries a
    // check state.
    return it && columnKind(column) == CellKind::CheckBox && it->checkState() == Qt::Checked;
}

void qvlistbox::setChecked(int row, int column, bool on) {
    // The row is checked first, so a bad row throws while a bad or non-check-box column is
    // silently ignored.
    checkRow(row);
    if (columnKind(column) != CellKind::CheckBox || column >= columnCount()) return;
    cellItem(row, column)->setCheckState(on ? Qt::Checked : Qt::Unchecked);
}

int qvlistbox::appendEmptyRow() {
    const int row = rowCount();
    // The check states written here are the starting state, not user changes, so addingRow keeps
    // them from emitting checkChanged.
    addingRow = true;
    insertRow(row);
    for (int c = 0; c < columnCount(); ++c) {
        auto* it = new QTableWidgetItem();
        switch (columnKind(c)) {
        case CellKind::Text:
            // Text cells can be selected but not edited; only EditableText cells open an editor.
            it->setFlags(Qt::ItemIsSelectable | Qt::ItemIsEnabled);
            break;
        case CellKind::EditableText:
            it->setFlags(Qt::ItemIsSelectable | Qt::ItemIsEnabled | Qt::ItemIsEditable);
            break;
        case CellKind::CheckBox:
            it->setFlags(Qt::ItemIsSelectable | Qt::ItemIsEnabled | Qt::ItemIsUserCheckable);
            it->setCheckState(Qt::Unchecked);
            break;
        }
        setItem(row, c, it);
    }
    addingRow = false;
    return row;
}

void qvlistbox::addrow(const QString& cell0) {
    const int row = appendEmptyRow();
    if (columnCount() > 0) {
        addingRow = true;
        item(row, 0)->setText(cell0);
        addingRow = false;
    }
}

void qvlistbox::putrow(const QString& line) {
    const int row = appendEmptyRow();
    std::string rest = line.toStdString();
    addingRow = true;
    // The loop stops at the last column or once rest is empty, so a short line leaves the later
    // cells as appendEmptyRow made them.
    for (int c = 0; c < columnCount() && !rest.empty(); ++c) {
        const QString field = QString::fromStdString(qvsr::splittab(rest));
        auto* it = item(row, c);
        // From column 2 on, a field always sets a check state, whatever the column's kind.
        // Example: "10:00:00:00\tStart\tX\t\tx" checks columns 2 and 4 and leaves column 3
        // unchecked.
        if (c >= 2 || columnKind(c) == CellKind::CheckBox)
            it->setCheckState(field.compare("X", Qt::CaseInsensitive) == 0 ? Qt::Checked
                                                                           : Qt::Unchecked);
        else
            it->setText(field);
    }
    addingRow = false;
}

QString qvlistbox::getrow(int row) const {
    checkRow(row);
    // Columns 0 and 1 are always written as text. Unchecked boxes become a space, not an empty
    // field, so putrow can read the line back.
    QString line = cellText(row, 0) + '\t' + cellText(row, 1);
    for (int c = 2; c < columnCount(); ++c)
        line += checked(row, c) ? "\tX" : "\t ";
    return line;
}

std::uint8_t qvlistbox::maskbyte(int row) const {
    checkRow(row);
    std::vector<bool> checks;
    // At most seven boxes, columns 2 to 8, are collected in column order. Any further column has
    // no effect on the byte.
    for (int c = 2; c < columnCount() && c < 9; ++c)
        checks.push_back(checked(row, c));
    return gpomsg::maskbyte(checks);
}

std::optional<gpomsg::Bytes> qvlistbox::gethexrow(int row) const {
    // Cell 0 is trimmed first, so spaces around the timecode never reach the record. An invalid
    // row throws through maskbyte.
    return gpomsg::record(cellText(row, 0).trimmed().toStdString(), maskbyte(row));
}
