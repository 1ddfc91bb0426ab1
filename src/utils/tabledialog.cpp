// A modal list of rows under column headers, with a line of text and one or two buttons.
#include "utils/tabledialog.h"

#include <QDialogButtonBox>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

TableDialog::TableDialog(const QString& title, const QString& text, const QStringList& headers,
                         const QList<QStringList>& rows, const QString& acceptText, QWidget* parent)
    : QDialog(parent) {
    setWindowTitle(title);
    auto* layout = new QVBoxLayout(this);
    auto* label = new QLabel(text, this);
    label->setWordWrap(true);
    layout->addWidget(label);

    // The table is sized from the inputs: a row with fewer cells than headers leaves those cells
    // empty.
    list = new QTableWidget(static_cast<int>(rows.size()), static_cast<int>(headers.size()), this);
    list->setObjectName(QStringLiteral("tableList"));
    list->setHorizontalHeaderLabels(headers);
    list->verticalHeader()->hide();
    // Read-only cells with whole-row selection, because the table is there to be looked at, not
    // edited.
    list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    list->setSelectionBehavior(QAbstractItemView::SelectRows);
    list->setWordWrap(false);
    // Cells past the number of headers are dropped, since the table has no column for them.
    for (int r = 0; r < rows.size(); ++r)
        for (int c = 0; c < rows[r].size() && c < headers.size(); ++c)
            list->setItem(r, c, new QTableWidgetItem(rows[r][c]));
    // Columns are sized to their content before the last one is set to stretch, so that the last
    // column takes whatever width is left over.
    list->resizeColumnsToContents();
    list->horizontalHeader()->setStretchLastSection(true);
    layout->addWidget(list);

    auto* buttons = new QDialogButtonBox(this);
    // With no acceptText only Close is shown, and it is wired to reject, so exec can only return
    // Rejected; otherwise the named button accepts.
    if (acceptText.isEmpty()) {
        buttons->addButton(QDialogButtonBox::Close);
        connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    } else {
        buttons->addButton(acceptText, QDialogButtonBox::AcceptRole);
        buttons->addButton(QDialogButtonBox::Cancel);
        connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
        connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    }
    layout->addWidget(buttons);
    // A starting size only; the layout still resizes the table with the window.
    resize(640, 360);
}
