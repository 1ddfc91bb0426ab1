// The timecode watch's events and statistics as the show log, the exports and rx9ctl write
// them: one JSON object per event (a line of the show log), CSV rows, and readable lines.
#pragma once

#include "watch/event.h"
#include "watch/timecodewatch.h"

#include <QJsonObject>
#include <QString>

#include <cstdint>
#include <functional>

namespace watch {

// The wall-clock time (ms since the epoch) of a monotonic time.
using WallClock = std::function<qint64(std::int64_t monoNs)>;

// Local time with its offset from UTC and milliseconds: 2026-05-04T21:53:20.123+02:00.
QString isoTime(qint64 wallMs);

// The details of the event's kind as key=value words, e.g. "from=01:00:00:00 to=01:00:10:00
// frames=+250"; empty for a kind without details.
QString detailsText(const Event& e, const WallClock& wall);

// time, mono, kind, severity, timecode and rate (null when not known yet), and the details of
// its kind.
QJsonObject toJson(const Event& e, const WallClock& wall);
// One line of JSON, without its line break.
QByteArray jsonLine(const Event& e, const WallClock& wall);

// The CSV header and one row (no line breaks): time, mono, kind, severity, timecode, rate,
// details.
QString csvHeader();
QString csvRow(const Event& e, const WallClock& wall);

// "21:53:20.123 jump     01:00:10:00 25  from=01:00:00:00 to=01:00:10:00 frames=+250".
QString readableLine(const Event& e, const WallClock& wall);

// The statistics as the summary object ("kind": "summary") and as readable lines.
QJsonObject summaryJson(const Statistics& s, const LiveState& live, std::int64_t nowNs,
                        const WallClock& wall);
QString summaryText(const Statistics& s, const LiveState& live);

// "+512.3 ppm"-style figures and durations as the summaries and the window show them.
QString ppmText(const std::optional<double>& ppm);
QString durationText(std::int64_t ns);

} // namespace watch
