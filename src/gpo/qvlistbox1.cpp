// Output names and output state row: text cells, in-place editing and the green fill.
#include "gpo/qvlistbox1.h"

#include "utils/bytebuffer.h"
#include "utils/qvsr.h"

#include <QPainter>
#include <QStyledItemDelegate>

namespace {

// Paints the fill under a cell before the ordinary drawing of its text.
class FillDelegate : public QStyledItemDelegate {
public:
    // The delegate is parented to the list, so Qt deletes it together with the list; it asks the
    // list's filled() for every cell it draws.
    explicit FillDelegate(qvlistbox1* list) : QStyledItemDelegate(list), list(list) {}

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override {
        if (!list->filled(index.row(), index.column())) {
            QStyledItemDelegate::paint(painter, option, index);
            return;
        }
        painter->fillRect(option.rect, QColor(0, 255, 0));
        QStyleOptionViewItem opt(option);
        opt.palette.setColor(QPalette::Text, Qt::black);
        opt.palette.setColor(QPalette::HighlightedText, Qt::black);
        // Without the selected state the selection colour cannot paint over the green, and the
        // black text stays readable on it.
        opt.state &= ~QStyle::State_Selected;
        QStyledItemDelegate::paint(painter, opt, index);
    }

private:
    qvlistbox1* list;
};

} // namespace

qvlistbox1::qvlistbox1(QWidget* parent) : ListBoxBase(parent) {
    setItemDelegate(new FillDelegate(this));
    setSelectionMode(QAbstractItemView::NoSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    // A single click opens the editor only while editable is set. Double-click and key presses
    // start editing through the triggers that setCellsEditable turns on.
    connect(this, &QTableWidget::cellClicked, this, [this](int row, int column) {
        if (editable)
            if (auto* it = item(row, column)) editItem(it);
    });
}

QString qvlistbox1::getrow(int row) const {
    // Out-of-range rows throw; a missing cell in a valid row becomes an empty field. Example:
    // cells "A", "", "C" give "A\t\tC".
    if (row < 0 || row >= rowCount())
        throw OutOfBounds("row " + std::to_string(row) + " outside a list of " +
                          std::to_string(rowCount()));
    QStringList cells;
    for (int c = 0; c < columnCount(); ++c)
        cells << cellText(row, c);
    return cells.join('\t');
}

void qvlistbox1::putrow(const QString& line) {
    const int row = rowCount();
    insertRow(row);
    std::string rest = line.toStdString();
    // Every column gets an item, with empty text once the line runs out, so later code can rely on
    // item() being non-null. Flags follow the current editable state.
    for (int c = 0; c < columnCount(); ++c) {
        auto* it = new QTableWidgetItem(
            rest.empty() ? QString() : QString::fromStdString(qvsr::splittab(rest)));
        it->setFlags(editable ? Qt::ItemIsEnabled | Qt::ItemIsEditable : Qt::ItemIsEnabled);
        setItem(row, c, it);
    }
}

void qvlistbox1::setCellsEditable(bool on) {
    // Repeating the current state does nothing, so editors are only closed on a real switch from
    // on to off.
    if (on == editable) return;
    editable = on;
    if (!on) {
        // A name being typed is kept, not lost, when editing is switched off.
        if (state() == QAbstractItemView::EditingState) {
            const auto editors = viewport()->findChildren<QWidget*>(Qt::FindDirectChildrenOnly);
            for (auto* editor : editors) {
                if (!editor->isVisible()) continue;
                // The typed text is committed to the item before the editor is closed; closing
                // first would drop it.
                commitData(editor);
                closeEditor(editor, QAbstractItemDelegate::NoHint);
            }
        }
    }
    setEditTriggers(on ? QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                             QAbstractItemView::AnyKeyPressed
                       : QAbstractItemView::NoEditTriggers);
    // Existing items get the new flags here; rows added later take theirs from putrow.
    for (int r = 0; r < rowCount(); ++r)
        for (int c = 0; c < columnCount(); ++c)
            if (auto* it = item(r, c))
                it->setFlags(on ? Qt::ItemIsEnabled | Qt::ItemIsEditable : Qt::ItemIsEnabled);
}

void qvlistbox1::setFillRule(FillRule rule) {
    fill = std::move(rule);
    // The viewport is repainted at once, so cells show the new rule without waiting for another
    // change.
    viewport()->update();
}

void qvlistbox1::refreshCells() {
    for (int r = 0; r < rowCount(); ++r)
        for (int c = 0; c < columnCount(); ++c)
            if (auto* it = item(r, c)) it->setText(it->text());
    viewport()->update();
}
