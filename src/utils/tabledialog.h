// A modal list of rows under column headers with a line of text above it and one or two
// buttons: what the dialog seam shows for a table (the unit setup's difference list).
#pragma once

#include <QDialog>
#include <QList>
#include <QStringList>

class QTableWidget;

class TableDialog : public QDialog {
    Q_OBJECT
public:
    // With acceptText the buttons are that text and "Cancel"; without, a single "Close".
    TableDialog(const QString& title, const QString& text, const QStringList& headers,
                const QList<QStringList>& rows, const QString& acceptText,
                QWidget* parent = nullptr);

    QTableWidget* table() const { return list; }

private:
    QTableWidget* list = nullptr;
};
