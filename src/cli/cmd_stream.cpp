// rx9ctl's commands that follow the traffic until stopped: the time code and the monitor.
#include "cli/runner.h"
#include "protocol/monitorexport.h"
#include "utils/atomicsave.h"
#include "utils/qvsr.h"

#include <QDateTime>
#include <QTime>

#include <limits>

namespace ctl {

namespace {

QString rateName(int code) {
    static const char* const names[] = {"24", "25", "30 drop-frame", "30"};
    return code >= 0 && code < 4 ? QString::fromLatin1(names[code]) : QStringLiteral("?");
}

} // namespace

int Runner::mtc() {
    auto& s = *session;
    const auto& l = s.unit();
    // Joining a running stream, the first position is assembled from the quarter frames of a
    // position that began before the command listened, with the earlier ones missing: it is
    // neither shown nor counted, and the errors count from the first whole position on.
    struct Counts {
        std::int32_t sequence, frame, second;
    };
    const auto counts = [&l] {
        return Counts{l.sequenceErrors(), l.frameErrors(), l.secondErrors()};
    };
    std::optional<Counts> atFirst;
    int assembled = 0;
    s.onPosition = [&](const std::string& text) {
        if (++assembled == 1) return;
        if (!atFirst) atFirst = counts();
        out << q(text) << "\n";
        out.flush();
    };
    s.runUntilStop(inv.seconds ? *inv.seconds * 1000 : std::numeric_limits<int>::max());
    s.onPosition = nullptr;
    const Counts now = counts();
    const Counts from = atFirst.value_or(now);
    const int shown = assembled > 0 ? assembled - 1 : 0;
    out << "positions: " << shown
        << ", rate: " << (s.rateCode ? rateName(*s.rateCode) : QStringLiteral("none")) << " fps"
        << ", sequence errors: " << now.sequence - from.sequence
        << ", frame errors: " << now.frame - from.frame
        << ", second errors: " << now.second - from.second << "\n";
    if (shown == 0) return error(exitNoAnswer, QStringLiteral("No time code arrived."));
    return exitOk;
}

// The lines go out as they come. The SysEx messages for --syx are kept until the monitor ends,
// however it ends short of being killed (--seconds, Ctrl-C, SIGTERM), and then written whole.
int Runner::monitor() {
    auto& s = *session;
    int ins = 0;
    int outs = 0;
    const monitor::Filter filter =
        monitor::filterFrom(inv.only.value_or(monitor::Named{}), inv.only.has_value(), inv.hide);
    QByteArray syx;
    std::size_t sysexMessages = 0;
    const auto stamp = [] { return QTime::currentTime().toString(QStringLiteral("HH:mm:ss.zzz")); };
    if (inv.raw) {
        s.onRaw = [&](bool input, const ByteBuffer& mb) {
            ++(input ? ins : outs);
            out << stamp() << (input ? " in  " : " out ") << q(qvsr::mb2hex(mb, mb.size())) << "\n";
            out.flush();
        };
    }
    if (inv.csv) out << q(std::string(monitor::csvHeading)) << "\n";
    std::string line;
    s.onEntry = [&](const monitor::Entry& e) {
        if (!filter.passes(e)) return;
        if (!inv.syxFile.isEmpty() && monitor::isCrossedSysex(e)) {
            syx.append(reinterpret_cast<const char*>(e.bytes.data()),
                       static_cast<qsizetype>(e.bytes.size()));
            ++sysexMessages;
        }
        if (inv.raw) return;
        const bool input = e.direction == monitor::Direction::in;
        ++(input ? ins : outs);
        if (inv.csv) {
            line.clear();
            const QDateTime at = QDateTime::fromMSecsSinceEpoch(s.unit().wallMs(e.monoNs));
            monitor::appendCsvRecord(
                line, at.toString(QString::fromLatin1(monitor::csvTimeFormat)).toStdString(), e);
            out << q(line) << "\n";
        } else {
            out << stamp() << (input ? " in  " : " out ") << q(monitor::monitorText(e)) << "\n";
        }
        out.flush();
    };
    s.runUntilStop(inv.seconds ? *inv.seconds * 1000 : std::numeric_limits<int>::max());
    s.onRaw = nullptr;
    s.onEntry = nullptr;
    // With --csv the standard output holds the CSV alone.
    QTextStream& summary = inv.csv ? err : out;
    summary << "lines in: " << ins << ", lines out: " << outs << "\n";
    if (inv.syxFile.isEmpty()) return exitOk;
    QString why;
    if (!atomicsave::write(inv.syxFile, syx, &why))
        return error(
            exitBadFile,
            QStringLiteral("The SysEx file could not be written to %1: %2").arg(inv.syxFile, why));
    summary << "SysEx messages written to " << inv.syxFile << ": " << sysexMessages << "\n";
    return exitOk;
}

} // namespace ctl
