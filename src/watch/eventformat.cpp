// The timecode watch's events and statistics as JSON, CSV and readable lines.
#include "watch/eventformat.h"

#include <QDateTime>
#include <QJsonDocument>
#include <QStringList>

#include <cmath>

namespace watch {

namespace {

QString tcText(const Timecode& tc) {
    return QString::fromStdString(tc.text());
}

// The plus sign is added only for positive numbers: 5 gives "+5", 0 gives "0" and -3 gives "-3".
QString signedNumber(std::int64_t n) {
    return (n > 0 ? QStringLiteral("+") : QString()) + QString::number(n);
}

// Rounds half away from zero at one decimal: 12.34 becomes 123.4, rounds to 123 and comes back as
// 12.3.
double oneDecimal(double v) {
    return std::round(v * 10) / 10;
}

// A field is quoted only when it holds a comma, a quote or a newline, and any quotes inside are
// doubled: a"b becomes "a""b".
QString csvField(const QString& s) {
    if (!s.contains(u',') && !s.contains(u'"') && !s.contains(u'\n')) return s;
    QString q = s;
    q.replace(QStringLiteral("\""), QStringLiteral("\"\""));
    return u'"' + q + u'"';
}

} // namespace

QString isoTime(qint64 wallMs) {
    const QDateTime local = QDateTime::fromMSecsSinceEpoch(wallMs);
    // Converting to a fixed offset equal to the local one leaves the wall time unchanged but makes
    // the ISO text end in that offset, such as "+01:00".
    return local.toOffsetFromUtc(local.offsetFromUtc()).toString(Qt::ISODateWithMs);
}

QString ppmText(const std::optional<double>& ppm) {
    // No figure gives "-"; otherwise the sign is always shown, so zero reads "+0.0 ppm" and -3.26
    // reads "-3.3 ppm".
    if (!ppm) return QStringLiteral("-");
    return (*ppm >= 0 ? QStringLiteral("+") : QString()) + QString::number(*ppm, 'f', 1) +
           QStringLiteral(" ppm");
}

QString durationText(std::int64_t ns) {
    // Partial seconds are dropped and the hours are neither padded nor wrapped: 3725.9 s gives
    // "1:02:05", and 100 hours gives "100:00:00".
    const std::int64_t s = ns / 1'000'000'000;
    return QStringLiteral("%1:%2:%3")
        .arg(s / 3600)
        .arg((s / 60) % 60, 2, 10, QLatin1Char('0'))
        .arg(s % 60, 2, 10, QLatin1Char('0'));
}

// Space-separated key=value words for the kind; started and repeat carry none and give an empty
// string.
QString detailsText(const Event& e, const WallClock& wall) {
    QStringList words;
    switch (e.kind) {
    case Kind::started:
    case Kind::repeat:
        break;
    case Kind::stopped:
        // wall turns a monotonic time into wall-clock milliseconds, the same as for the event's
        // own time.
        words << QStringLiteral("last=") + isoTime(wall(e.lastNs));
        break;
    case Kind::jump:
        if (e.from) words << QStringLiteral("from=") + tcText(*e.from);
        if (e.to) words << QStringLiteral("to=") + tcText(*e.to);
        // An invalid jump shows the word invalid in place of the frame count.
        words << (e.invalid ? QStringLiteral("invalid")
                            : QStringLiteral("frames=") + signedNumber(e.frames));
        break;
    case Kind::sequence:
        words << QStringLiteral("expected=%1 received=%2").arg(e.expected).arg(e.received);
        break;
    case Kind::rate:
        if (e.fromRate) words << QStringLiteral("from=") + QLatin1String(rateName(*e.fromRate));
        if (e.rate) words << QStringLiteral("to=") + QLatin1String(rateName(*e.rate));
        break;
    case Kind::located:
        if (e.from) words << QStringLiteral("from=") + tcText(*e.from);
        break;
    case Kind::drift:
        // The figure shows its sign and one decimal, and the threshold uses arg's default number
        // format.
        words << QStringLiteral("ppm=%1%2")
                     .arg(e.ppm >= 0 ? QStringLiteral("+") : QString())
                     .arg(e.ppm, 0, 'f', 1)
              << QStringLiteral("threshold=%1").arg(e.thresholdPpm)
              << (e.beyond ? QStringLiteral("beyond") : QStringLiteral("back"));
        break;
    case Kind::link:
        words << QStringLiteral("port=") + QLatin1String(portStateName(e.port))
              << (e.answering ? QStringLiteral("unit=answering") : QStringLiteral("unit=silent"))
              << QStringLiteral("change=\"%1\"").arg(QString::fromStdString(e.change()));
        break;
    }
    return words.join(u' ');
}

// The keys shared by every kind come first, with timecode and rate null when absent; the switch
// then adds the keys of the event's kind.
QJsonObject toJson(const Event& e, const WallClock& wall) {
    QJsonObject o;
    o[QStringLiteral("time")] = isoTime(wall(e.monoNs));
    o[QStringLiteral("mono")] = static_cast<qint64>(e.monoNs);
    o[QStringLiteral("kind")] = QLatin1String(kindName(e.kind));
    o[QStringLiteral("severity")] = QLatin1String(severityName(e.severity()));
    o[QStringLiteral("timecode")] = e.timecode ? QJsonValue(tcText(*e.timecode)) : QJsonValue();
    o[QStringLiteral("rate")] =
        e.rate ? QJsonValue(QLatin1String(rateName(*e.rate))) : QJsonValue();
    switch (e.kind) {
    case Kind::started:
    case Kind::repeat:
        break;
    case Kind::stopped:
        o[QStringLiteral("last")] = isoTime(wall(e.lastNs));
        o[QStringLiteral("lastMono")] = static_cast<qint64>(e.lastNs);
        break;
    case Kind::jump:
        o[QStringLiteral("from")] = e.from ? QJsonValue(tcText(*e.from)) : QJsonValue();
        o[QStringLiteral("to")] = e.to ? QJsonValue(tcText(*e.to)) : QJsonValue();
        // A jump carries either "invalid": true or "frames", never both.
        if (e.invalid)
            o[QStringLiteral("invalid")] = true;
        else
            o[QStringLiteral("frames")] = e.frames;
        break;
    case Kind::sequence:
        o[QStringLiteral("expected")] = e.expected;
        o[QStringLiteral("received")] = e.received;
        break;
    case Kind::rate:
        o[QStringLiteral("from")] =
            e.fromRate ? QJsonValue(QLatin1String(rateName(*e.fromRate))) : QJsonValue();
        o[QStringLiteral("to")] =
            e.rate ? QJsonValue(QLatin1String(rateName(*e.rate))) : QJsonValue();
        break;
    case Kind::located:
        o[QStringLiteral("from")] = e.from ? QJsonValue(tcText(*e.from)) : QJsonValue();
        break;
    case Kind::drift:
        // The figure is rounded to one decimal; the threshold goes out as it is given.
        o[QStringLiteral("ppm")] = oneDecimal(e.ppm);
        o[QStringLiteral("threshold")] = e.thresholdPpm;
        o[QStringLiteral("beyond")] = e.beyond;
        break;
    case Kind::link:
        o[QStringLiteral("port")] = QLatin1String(portStateName(e.port));
        o[QStringLiteral("unit")] =
            e.answering ? QStringLiteral("answering") : QStringLiteral("silent");
        o[QStringLiteral("change")] = QString::fromStdString(e.change());
        break;
    }
    return o;
}

QByteArray jsonLine(const Event& e, const WallClock& wall) {
    // The compact form keeps each event on a single line.
    return QJsonDocument(toJson(e, wall)).toJson(QJsonDocument::Compact);
}

// The column order must match the fields in csvRow.
QString csvHeader() {
    return QStringLiteral("time,mono,kind,severity,timecode,rate,details");
}

QString csvRow(const Event& e, const WallClock& wall) {
    // The details column is the same text as the readable line's, packed into one field.
    const QStringList fields{
        isoTime(wall(e.monoNs)),
        QString::number(e.monoNs),
        QLatin1String(kindName(e.kind)),
        QLatin1String(severityName(e.severity())),
        e.timecode ? tcText(*e.timecode) : QString(),
        e.rate ? QString(QLatin1String(rateName(*e.rate))) : QString(),
        detailsText(e, wall),
    };
    QStringList out;
    for (const QString& f : fields)
        out << csvField(f);
    return out.join(u',');
}

QString readableLine(const Event& e, const WallClock& wall) {
    // Local time of day only, with no date.
    const QString time =
        QDateTime::fromMSecsSinceEpoch(wall(e.monoNs)).toString(QStringLiteral("HH:mm:ss.zzz"));
    const QString tc = e.timecode ? tcText(*e.timecode) : QStringLiteral("--:--:--:--");
    const QString rate = e.rate ? QString(QLatin1String(rateName(*e.rate))) : QStringLiteral("-");
    // The kind is padded to 8 characters and the rate to 7 so that lines line up; leftJustified
    // does not cut a longer value.
    QString line = QStringLiteral("%1 %2 %3 %4")
                       .arg(time, QString(QLatin1String(kindName(e.kind))).leftJustified(8), tc,
                            rate.leftJustified(7));
    const QString details = detailsText(e, wall);
    if (!details.isEmpty()) line += u' ' + details;
    // trimmed removes the rate's padding when no details follow.
    return line.trimmed();
}

// One object of kind "summary": the live position and rate, the per-kind counts, the quarter-frame
// intervals in microseconds, both drift figures, and the running and stopped times in seconds to
// one decimal.
QJsonObject summaryJson(const Statistics& s, const LiveState& live, std::int64_t nowNs,
                        const WallClock& wall) {
    QJsonObject o;
    o[QStringLiteral("time")] = isoTime(wall(nowNs));
    o[QStringLiteral("mono")] = static_cast<qint64>(nowNs);
    o[QStringLiteral("kind")] = QStringLiteral("summary");
    o[QStringLiteral("timecode")] =
        live.position ? QJsonValue(tcText(*live.position)) : QJsonValue();
    o[QStringLiteral("rate")] =
        live.rate ? QJsonValue(QLatin1String(rateName(*live.rate))) : QJsonValue();
    o[QStringLiteral("running")] = live.running;
    o[QStringLiteral("positions")] = static_cast<qint64>(s.positions);
    QJsonObject counts;
    for (Kind k : allKinds)
        counts[QLatin1String(kindName(k))] = static_cast<qint64>(s.count(k));
    o[QStringLiteral("counts")] = counts;
    QJsonObject interval;
    interval[QStringLiteral("count")] = static_cast<qint64>(s.intervals);
    // Null when there is no nominal interval; the median, p99 and max are written as whole
    // numbers.
    interval[QStringLiteral("nominalUs")] =
        s.nominalUs ? QJsonValue(oneDecimal(*s.nominalUs)) : QJsonValue();
    interval[QStringLiteral("medianUs")] = static_cast<qint64>(s.medianUs);
    interval[QStringLiteral("p99Us")] = static_cast<qint64>(s.p99Us);
    interval[QStringLiteral("maxUs")] = static_cast<qint64>(s.maxUs);
    o[QStringLiteral("interval")] = interval;
    o[QStringLiteral("drift60sPpm")] =
        s.drift60Ppm ? QJsonValue(oneDecimal(*s.drift60Ppm)) : QJsonValue();
    o[QStringLiteral("driftRunPpm")] =
        s.driftRunPpm ? QJsonValue(oneDecimal(*s.driftRunPpm)) : QJsonValue();
    o[QStringLiteral("runningS")] = oneDecimal(static_cast<double>(s.runningNs) / 1e9);
    o[QStringLiteral("stoppedS")] = oneDecimal(static_cast<double>(s.stoppedNs) / 1e9);
    return o;
}

// Five lines, each ending in a newline: the positions, the event counts, the intervals, the drift
// and the running and stopped times.
QString summaryText(const Statistics& s, const LiveState& live) {
    QStringList counts;
    for (Kind k : allKinds)
        counts << QStringLiteral("%1 %2").arg(QLatin1String(kindName(k))).arg(s.count(k));
    QString text;
    text += QStringLiteral("positions: %1, last %2 at %3 fps, %4\n")
                .arg(s.positions)
                .arg(live.position ? tcText(*live.position) : QStringLiteral("none"))
                .arg(live.rate ? QString(QLatin1String(rateName(*live.rate))) : QStringLiteral("-"))
                .arg(live.running ? QStringLiteral("running") : QStringLiteral("stopped"));
    text += QStringLiteral("events: ") + counts.join(QStringLiteral(", ")) + u'\n';
    // A missing nominal interval shows as "-", while the measured figures are always shown as
    // numbers.
    text += QStringLiteral("quarter-frame interval against nominal %1 us: median %2 us, p99 "
                           "%3 us, max %4 us (%5 intervals)\n")
                .arg(s.nominalUs ? QString::number(*s.nominalUs, 'f', 1) : QStringLiteral("-"))
                .arg(s.medianUs)
                .arg(s.p99Us)
                .arg(s.maxUs)
                .arg(s.intervals);
    text += QStringLiteral("drift: last 60 s %1, whole run %2\n")
                .arg(ppmText(s.drift60Ppm), ppmText(s.driftRunPpm));
    text += QStringLiteral("running %1, stopped %2\n")
                .arg(durationText(s.runningNs), durationText(s.stoppedNs));
    return text;
}

} // namespace watch
