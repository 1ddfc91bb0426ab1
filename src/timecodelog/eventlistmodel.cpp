// The Timecode Log's event list, newest first, coloured by severity.
#include "timecodelog/eventlistmodel.h"

#include "watch/eventformat.h"
#include "watch/timecodewatcher.h"

#include <QColor>
#include <QDateTime>

EventListModel::EventListModel(TimecodeWatcher& watcher, QObject* parent)
    : QAbstractTableModel(parent), w(watcher), shown(static_cast<int>(watcher.events().size())) {
    connect(&w, &TimecodeWatcher::eventArrived, this, &EventListModel::arrived);
}

// The watch has added the event and, at its limit, dropped the oldest: the oldest row goes
// first, then the new one comes in at the top.
void EventListModel::arrived() {
    // Each signal stands for one added event; a count that did not grow means the oldest was
    // dropped. Example: 1000 kept and shown, still 1000 after the arrival, so row 999 goes and a
    // new row 0 comes, leaving 1000.
    const int now = static_cast<int>(w.events().size());
    if (now <= shown) {
        beginRemoveRows(QModelIndex(), shown - 1, shown - 1);
        --shown;
        endRemoveRows();
    }
    beginInsertRows(QModelIndex(), 0, 0);
    ++shown;
    endInsertRows();
}

int EventListModel::rowCount(const QModelIndex& parent) const {
    // A flat table: no child rows under any index.
    return parent.isValid() ? 0 : shown;
}

int EventListModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : columnTotal;
}

const watch::Event& EventListModel::event(int row) const {
    const auto& kept = w.events();
    // Rows count back from the end of the kept events: with 5 kept, row 0 is index 4 and row 1 is
    // index 3.
    return kept[kept.size() - 1 - static_cast<std::size_t>(row)];
}

QColor EventListModel::severityColour(watch::Severity s) {
    switch (s) {
    case watch::Severity::error:
        return QColor(255, 200, 200);
    case watch::Severity::warning:
        return QColor(255, 232, 170);
    case watch::Severity::info:
        break;
    }
    // Info gives an invalid colour, which data turns into an empty value so the view's default
    // background shows.
    return QColor();
}

QVariant EventListModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= shown) return {};
    const watch::Event& e = event(index.row());
    // The kind's name is given for any column, so a filter can read it from whichever column it
    // uses.
    if (role == kindRole) return QString::fromLatin1(watch::kindName(e.kind));
    if (role == Qt::BackgroundRole) {
        const QColor c = severityColour(e.severity());
        return c.isValid() ? QVariant(c) : QVariant();
    }
    if (role == Qt::ToolTipRole && index.column() == timeColumn)
        return watch::isoTime(w.wallClock()(e.monoNs));
    if (role != Qt::DisplayRole) return {};
    switch (index.column()) {
    case timeColumn:
        return QDateTime::fromMSecsSinceEpoch(w.wallClock()(e.monoNs))
            .toString(QStringLiteral("HH:mm:ss.zzz"));
    case kindColumn:
        return QString::fromLatin1(watch::kindName(e.kind));
    case timecodeColumn:
        return e.timecode ? QString::fromStdString(e.timecode->text()) : QString();
    case rateColumn:
        return e.rate ? QString::fromLatin1(watch::rateName(*e.rate)) : QString();
    case detailsColumn:
        return watch::detailsText(e, w.wallClock());
    default:
        return {};
    }
}

QVariant EventListModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole) return {};
    // In the order of the Column enum; sections outside it get no title.
    static const char* const titles[] = {"Time", "Kind", "Time code", "Rate", "Details"};
    return section >= 0 && section < columnTotal ? QString::fromLatin1(titles[section])
                                                 : QVariant();
}
