// rx9ctl's GPO commands: write an event file, switch the outputs.
#include "cli/runner.h"
#include "files/gpoeventfile.h"
#include "files/gpofilemessages.h"
#include "utils/qvsr.h"

#include <QFileInfo>

namespace ctl {

namespace {

// Bits 0 to 6 stand for outputs 1 to 7, and bit 7 is not shown. Example: 0x05 gives "1 3" and 0
// gives "none".
QString outputList(std::uint8_t bits) {
    QStringList on;
    for (int k = 1; k <= 7; ++k)
        if (bits & (1 << (k - 1))) on << QString::number(k);
    return on.isEmpty() ? QStringLiteral("none") : on.join(u' ');
}

} // namespace

int Runner::gpoWrite() {
    const auto file = GpoEventFile::load(inv.file);
    if (!file) return error(exitBadFile, QStringLiteral("%1 cannot be read.").arg(inv.file));
    const auto m = gpomsg::fileMessages(*file);
    // A file that cannot become messages stops the command before anything is sent.
    if (!m.problem.isEmpty())
        return error(exitBadFile, inv.file + QStringLiteral(": ") + m.problem);
    auto& s = *session;
    // The configuration goes first, then each event in the file's order.
    s.unit().sendGpoConfig(m.config);
    for (const auto& body : m.events)
        s.unit().sendGpoEvent(body);
    const int events = static_cast<int>(m.events.size());
    // Waits until one configuration report and as many data reports as events sent have been
    // counted, or until the reply time-out runs out.
    s.waitFor([&] { return s.gpoConfigReports >= 1 && s.gpoDataReports >= events; },
              env.replyTimeoutMs);
    const bool configBack = s.gpoConfigReports >= 1;
    if (!configBack || s.gpoDataReports < events) {
        QStringList missing;
        if (!configBack) missing << QStringLiteral("did not report the configuration back");
        // Example: two of three events reported gives "reported 2 of 3 events back", joined by
        // "and" to the configuration part when that is missing too.
        if (s.gpoDataReports < events)
            missing << QStringLiteral("reported %1 of %2 event%3 back")
                           .arg(s.gpoDataReports)
                           .arg(events)
                           .arg(events == 1 ? QString() : QStringLiteral("s"));
        return error(exitNoAnswer, QStringLiteral("The unit did not answer in time: it %1.")
                                       .arg(missing.join(QStringLiteral(" and "))));
    }
    err << "Sent the GPO configuration and " << events << " event" << (events == 1 ? "" : "s")
        << " of " << QFileInfo(inv.file).fileName() << ".\n";
    return exitOk;
}

int Runner::gpoOut(std::uint8_t bits) {
    auto& s = *session;
    // Cleared so that only a report arriving after this request ends the wait.
    s.inputs.reset();
    s.unit().setOutputs(bits);
    if (!s.waitFor([&] { return s.inputs.has_value(); }, env.replyTimeoutMs))
        return error(exitNoAnswer, QStringLiteral("The unit did not report its outputs in time."));
    const std::uint8_t now = s.unit().outputs();
    if (inv.json) {
        QJsonObject j;
        j[QStringLiteral("requested")] = bits;
        j[QStringLiteral("outputs")] = now;
        QJsonArray on;
        for (int k = 1; k <= 7; ++k)
            if (now & (1 << (k - 1))) on.append(k);
        j[QStringLiteral("outputsOn")] = on;
        j[QStringLiteral("inputs")] = *s.inputs;
        out << json(j);
    } else {
        out << "outputs on: " << outputList(now) << "\n";
        out << "inputs: " << q(qvsr::byte2hex(*s.inputs)) << "\n";
    }
    // The outputs are printed first either way; a mismatch only changes the exit code.
    if (now != bits)
        return error(exitNoAnswer, QStringLiteral("The unit reports outputs %1, not %2.")
                                       .arg(outputList(now), outputList(bits)));
    return exitOk;
}

} // namespace ctl
