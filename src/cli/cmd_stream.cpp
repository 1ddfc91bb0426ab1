// rx9ctl's commands that follow the traffic until stopped: the time code and the monitor.
#include "cli/runner.h"
#include "utils/qvsr.h"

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

int Runner::monitor() {
    auto& s = *session;
    int ins = 0;
    int outs = 0;
    const auto stamp = [] { return QTime::currentTime().toString(QStringLiteral("HH:mm:ss.zzz")); };
    if (inv.raw) {
        s.onRaw = [&](bool input, const ByteBuffer& mb) {
            ++(input ? ins : outs);
            out << stamp() << (input ? " in  " : " out ") << q(qvsr::mb2hex(mb, mb.size())) << "\n";
            out.flush();
        };
    } else {
        s.onEntry = [&](const monitor::Entry& e) {
            const bool input = e.direction == monitor::Direction::in;
            ++(input ? ins : outs);
            out << stamp() << (input ? " in  " : " out ") << q(monitor::monitorText(e)) << "\n";
            out.flush();
        };
    }
    s.runUntilStop(inv.seconds ? *inv.seconds * 1000 : std::numeric_limits<int>::max());
    s.onRaw = nullptr;
    s.onEntry = nullptr;
    out << "lines in: " << ins << ", lines out: " << outs << "\n";
    return exitOk;
}

} // namespace ctl
