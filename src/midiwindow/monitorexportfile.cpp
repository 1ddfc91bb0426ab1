// The MIDI window's log, CSV and .syx file contents.
#include "midiwindow/monitorexportfile.h"

#include "midiwindow/monitorlist.h"
#include "protocol/monitorexport.h"

#include <QDateTime>

namespace monitorfile {

namespace {

// Calls f(rows, id) for the ids of both parts in the order of their times, oldest first; on a
// tie the received one comes first.
template <class F> void byTime(const Part& in, const Part& out, F&& f) {
    std::size_t i = 0;
    std::size_t o = 0;
    // Each step hands on the older of the two heads, so with received times 5 and 9 and sent time
    // 7 the calls go received 5, sent 7, received 9, until both id lists are spent.
    while (i < in.ids.size() || o < out.ids.size()) {
        // Once the sent ids are used up only received ones remain; `<=` is what puts the received
        // row first on equal times.
        const bool takeIn =
            o == out.ids.size() ||
            (i < in.ids.size() && in.rows.row(in.ids[i]).monoNs <= out.rows.row(out.ids[o]).monoNs);
        if (takeIn)
            f(in.rows, in.ids[i++]);
        else
            f(out.rows, out.ids[o++]);
    }
}

} // namespace

Format formatOf(const QString& path) {
    if (path.endsWith(QStringLiteral(".csv"), Qt::CaseInsensitive)) return Format::csv;
    if (path.endsWith(QStringLiteral(".syx"), Qt::CaseInsensitive)) return Format::syx;
    return Format::text;
}

std::vector<std::uint64_t> idsOf(const MonitorList& list, Scope scope) {
    std::vector<std::uint64_t> ids;
    const MonitorRows& rows = list.rows();
    const MonitorView& view = list.view();
    switch (scope) {
    case Scope::all:
        ids.reserve(rows.size());
        // Every id from oldestId up to, but not including, nextId is taken, which is already
        // oldest first.
        for (std::uint64_t id = rows.oldestId(); id < rows.nextId(); ++id)
            ids.push_back(id);
        break;
    case Scope::shown:
        ids.reserve(view.messageCount());
        view.eachShown([&ids](std::uint64_t id) { ids.push_back(id); });
        break;
    case Scope::selected:
        // View positions run newest first, so walking them from the last back to 0 gives the
        // selected rows oldest first, as the ids must be.
        for (std::size_t pos = view.size(); pos-- > 0;)
            if (view.selectedAt(pos))
                view.eachMember(pos, [&ids](std::uint64_t id) { ids.push_back(id); });
        break;
    }
    return ids;
}

QByteArray text(const Part& in, const Part& out) {
    QByteArray log;
    std::string row;
    auto writeList = [&](const char* heading, const Part& part) {
        log += heading;
        log += '\n';
        // The ids are oldest first, so walking them from the back writes each list newest first.
        for (std::size_t k = part.ids.size(); k-- > 0;) {
            row.clear();
            // appendText takes the store's row index rather than its id, hence the lookup.
            part.rows.appendText(row, part.rows.indexOf(part.ids[k]));
            log.append(row.data(), static_cast<qsizetype>(row.size()));
            log += '\n';
        }
    };
    writeList("***************** Midi In ***********************", in);
    writeList("***************** Midi Out ***********************", out);
    return log;
}

QString csvTime(qint64 wallMs) {
    return QDateTime::fromMSecsSinceEpoch(wallMs).toString(
        QString::fromLatin1(monitor::csvTimeFormat));
}

QByteArray csv(const Part& in, const Part& out, const std::function<qint64(std::int64_t)>& wallMs) {
    // The heading line ends in CR LF as well, like every record after it.
    std::string file(monitor::csvHeading);
    file += "\r\n";
    byTime(in, out, [&](const MonitorRows& rows, std::uint64_t id) {
        const monitor::Entry e = rows.entryById(id);
        // Each record's time is the row's monotonic time turned into wall-clock milliseconds by
        // wallMs, then formatted by csvTime.
        monitor::appendCsvRecord(file, csvTime(wallMs(e.monoNs)).toStdString(), e);
        file += "\r\n";
    });
    return QByteArray(file.data(), static_cast<qsizetype>(file.size()));
}

QByteArray syx(const Part& in, const Part& out, std::size_t* messages) {
    QByteArray file;
    std::size_t n = 0;
    byTime(in, out, [&](const MonitorRows& rows, std::uint64_t id) {
        const MonitorRows::Row r = rows.row(id);
        // Rows that are not a crossed SysEx are skipped and not counted.
        if (!monitor::isCrossedSysex(r.form, r.bytes)) return;
        file.append(reinterpret_cast<const char*>(r.bytes.data()),
                    static_cast<qsizetype>(r.bytes.size()));
        ++n;
    });
    // The count is written only when a place for it is given.
    if (messages) *messages = n;
    return file;
}

} // namespace monitorfile
