// A one-column list box with a heading that shows MonitorRows, drawing only the visible rows,
// so inserting at the top costs the same with ten rows as with a million.
#pragma once

#include "midi/monitorrows.h"

#include <QAbstractScrollArea>

class QLabel;

class MonitorList : public QAbstractScrollArea {
    Q_OBJECT
public:
    explicit MonitorList(const QString& heading, QWidget* parent = nullptr);

    void insertTop(std::string_view text);
    void clear();
    const MonitorRows& rows() const { return store; }
    std::size_t rowCount() const { return store.size(); }
    QString heading() const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;

private:
    int rowHeight() const;
    int visibleRows() const;
    void updateScrollBar();

    MonitorRows store;
    QLabel* headingLabel;
};
