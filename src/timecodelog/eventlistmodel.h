// The Timecode Log's event list: the watch's kept events as table rows, newest first, each
// coloured by its severity. The rows follow the watch as events arrive and old ones go.
#pragma once

#include "watch/event.h"

#include <QAbstractTableModel>

class TimecodeWatcher;

class EventListModel : public QAbstractTableModel {
    Q_OBJECT
public:
    enum Column { timeColumn, kindColumn, timecodeColumn, rateColumn, detailsColumn, columnTotal };
    // The kind's name, for the filter by kind.
    static constexpr int kindRole = Qt::UserRole + 1;

    explicit EventListModel(TimecodeWatcher& watcher, QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;

    // The event of a row, row 0 the newest.
    const watch::Event& event(int row) const;
    static QColor severityColour(watch::Severity s);

private:
    void arrived();

    TimecodeWatcher& w;
    // The rows the views were told of.
    int shown = 0;
};
