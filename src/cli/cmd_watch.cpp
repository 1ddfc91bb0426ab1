// rx9ctl watch: the timecode watch on the command line, its events as they happen and its
// statistics at the end, for a look at the time code or a pre-show check in a script.
#include "cli/runner.h"
#include "watch/eventformat.h"
#include "watch/timecodewatcher.h"

#include <QFile>

#include <limits>

namespace ctl {

int Runner::watch() {
    auto& s = *session;
    TimecodeWatcher w(s.unit());
    watch::Settings settings;
    // Milliseconds to nanoseconds, widened to 64 bits before multiplying. Example: 1500 ms gives
    // 1'500'000'000 ns.
    if (inv.stopMs) settings.stopNs = std::int64_t{*inv.stopMs} * 1'000'000;
    if (inv.driftPpm) settings.driftThresholdPpm = *inv.driftPpm;
    w.setSettings(settings);
    const watch::WallClock wall = w.wallClock();

    QFile log;
    if (!inv.logFile.isEmpty()) {
        log.setFileName(inv.logFile);
        // Opened to append, unbuffered, so each line reaches the file as it is written.
        if (!log.open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::Unbuffered))
            return error(
                exitBadFile,
                QStringLiteral("Cannot write the log %1: %2.").arg(inv.logFile, log.errorString()));
    }
    bool logFailed = false;
    const auto logLine = [&](const QByteArray& line) {
        if (!log.isOpen() || logFailed) return;
        // The expected count includes the newline, so a short write also counts as a failure.
        // After the first failure no further lines are written.
        if (log.write(line + '\n') != line.size() + 1) {
            // Reported once; the watch goes on.
            logFailed = true;
            err << "rx9ctl: Cannot write the log " << inv.logFile << ": " << log.errorString()
                << "\n";
            err.flush();
        }
    };

    // Each --fail-on kind is kept once, in the order it was first seen.
    QStringList happened;
    QObject::connect(&w, &TimecodeWatcher::eventArrived, [&](const watch::Event& e) {
        // The log always gets the JSON line, even when the output shows readable text.
        const QByteArray json = watch::jsonLine(e, wall);
        out << (inv.json ? QString::fromUtf8(json) : watch::readableLine(e, wall)) << "\n";
        out.flush();
        logLine(json);
        const QString kind = QLatin1String(watch::kindName(e.kind));
        if (inv.failOn.contains(kind) && !happened.contains(kind)) happened << kind;
    });
    s.runUntilStop(inv.seconds ? *inv.seconds * 1000 : std::numeric_limits<int>::max());

    const std::int64_t now = w.now();
    const watch::Statistics stats = w.statistics();
    const QJsonObject summary = watch::summaryJson(stats, w.state(), now, wall);
    const QByteArray summaryLine = QJsonDocument(summary).toJson(QJsonDocument::Compact);
    if (inv.json)
        out << QString::fromUtf8(summaryLine) << "\n";
    else
        out << watch::summaryText(stats, w.state());
    out.flush();
    logLine(summaryLine);

    // A --fail-on event decides the exit code before the check for missing time code.
    if (!happened.isEmpty())
        return error(exitDifference,
                     QStringLiteral("The watch saw %1 (--fail-on).").arg(happened.join(", ")));
    // A watch that saw neither a position nor a located event counts as having no time code.
    if (stats.positions == 0 && stats.count(watch::Kind::located) == 0)
        return error(exitNoAnswer, QStringLiteral("No time code arrived."));
    return exitOk;
}

} // namespace ctl
