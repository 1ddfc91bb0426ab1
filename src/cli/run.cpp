// rx9ctl's run: the command line read, the session opened, the command's row of the table run,
// and what every command ends with.
#include "cli/run.h"

#include "cli/runner.h"
#include "midi/midimessage.h"
#include "midi/portnames.h"
#include "settings/config.h"

#include <QFileInfo>

namespace ctl {

// The ports command returns here, before any session opens, so it works even when no port is given
// or remembered.
int Runner::run() {
    if (inv.command == Command::ports) return ports();
    // A typed message is checked before any port opens.
    if (inv.command == Command::send) {
        // A typed message that does not parse ends the run with exitUsage and its parse error
        // before any service is made; a good one is kept in typed for the send command.
        const auto t = midimessage::parseTypedMessage(inv.hex.toStdString());
        if (!t.bytes) return error(exitUsage, q(t.error));
        typed = *t.bytes;
    }
    // A failed opening has already printed its error, and its code is returned as is, without
    // finish.
    if (const int code = openSession(); code != exitOk) return code;
    try {
        return finish(runCommand());
    } catch (const Interrupted&) {
        error(exitInterrupted, QStringLiteral("Interrupted while waiting for the unit."));
        return finish(exitInterrupted);
    }
}

// findCommand looks up the command's row in the table, and its handler runs with this runner.
int Runner::runCommand() {
    return findCommand(inv.command)->handler(*this);
}

// A message that did not leave is a failure, whatever the command reported.
int Runner::finish(int code) {
    // The session's collected messages are always printed first, each with the program prefix.
    for (const auto& m : session->messages)
        err << "rx9ctl: " << q(m) << "\n";
    // Only a successful code is turned into a failure: a command returning exitOk with one row not
    // sent prints that row and exits with exitNoPort, while a failing code keeps its own value and
    // its not-sent rows go unprinted.
    if (code == exitOk && !session->notSent.empty()) {
        for (const auto& row : session->notSent)
            err << "rx9ctl: " << q(row) << "\n";
        code = exitNoPort;
    }
    // Both streams are flushed here because the exit code is returned straight to the process's
    // end.
    out.flush();
    err.flush();
    return code;
}

int Runner::openSession() {
    auto svc = env.makeService(inv.simulate);
    QString in = inv.in;
    QString outName = inv.out;
    // With --simulate, the simulated service's preferred ports replace any names given; if several
    // are preferred, the last listed wins.
    if (inv.simulate) {
        // The simulated unit offers one port each way.
        for (const auto& e : svc->sources())
            if (e.preferredDefault) in = q(portnames::displayName(e));
        for (const auto& e : svc->destinations())
            if (e.preferredDefault) outName = q(portnames::displayName(e));
    } else if (in.isEmpty() || outName.isEmpty()) {
        // Only a missing name is filled in from the panel's rx-9.ini, read as a config rooted at
        // the file's folder under its base name; a name given with --in or --out is kept.
        if (!env.preferencesFile.isEmpty()) {
            config prefs(QFileInfo(env.preferencesFile).absolutePath());
            prefs.initconfig(QFileInfo(env.preferencesFile).completeBaseName());
            if (in.isEmpty()) in = prefs.getstring(QStringLiteral("minport"));
            if (outName.isEmpty()) outName = prefs.getstring(QStringLiteral("moutport"));
        }
        const QString where = env.preferencesFile.isEmpty()
                                  ? QStringLiteral("no rx-9.ini was found")
                                  : QStringLiteral("looked in ") + env.preferencesFile;
        // The input is checked first, so with both names missing only the input error shows.
        if (in.isEmpty())
            return error(exitNoPort, QStringLiteral("No input port given, and the panel remembers "
                                                    "none (%1). Give --in NAME (see rx9ctl ports).")
                                         .arg(where));
        if (outName.isEmpty())
            return error(exitNoPort, QStringLiteral("No output port given, and the panel "
                                                    "remembers none (%1). Give --out NAME (see "
                                                    "rx9ctl ports).")
                                         .arg(where));
    }
    // The session takes over the service and gets env.stop, so its waits can be interrupted.
    session = std::make_unique<UnitSession>(std::move(svc), in, outName, env.stop);
    // Connected before any transfer starts, so no finished signal is missed.
    QObject::connect(&session->transfer(), &SetupTransfer::finished,
                     [this] { transferDone = true; });
    SetupTransfer::Timing timing;
    // Only the reply timeout is taken from the environment (3000 ms by default); the rest of the
    // timing keeps its defaults.
    timing.replyTimeoutMs = env.replyTimeoutMs;
    session->transfer().setTiming(timing);
    // The result of open is not used; the three checks below tell which part failed, in this
    // order: no client, then input, then output.
    session->open();
    if (!session->midiLink().hasClient())
        return error(exitNoPort, QStringLiteral("No MIDI service answers."));
    if (!session->inputOpen())
        return error(exitNoPort, noSuchPort(QStringLiteral("input"), in, inv.in.isEmpty()));
    if (!session->outputOpen())
        return error(exitNoPort, noSuchPort(QStringLiteral("output"), outName, inv.out.isEmpty()));
    return exitOk;
}

// The panel's own simulated unit lives inside the program that offers it: after a run of
// rx9panel --simulate the panel remembers its ports, which no other program can open.
QString Runner::noSuchPort(const QString& which, const QString& name, bool remembered) const {
    const QString plain =
        QStringLiteral("No such %1 port: %2 (see rx9ctl ports).").arg(which, name);
    // A separate simulated service is made only to list its port names; if it or its client cannot
    // be made, the plain message stands.
    auto simulated = env.makeService(true);
    if (!simulated || !simulated->createClient(clientName)) return plain;
    QStringList names;
    for (const auto& e : simulated->sources())
        names << q(portnames::displayName(e));
    for (const auto& e : simulated->destinations())
        names << q(portnames::displayName(e));
    // Names are compared without case, so a remembered name that differs only in case still gets
    // the longer explanation.
    if (!names.contains(name, Qt::CaseInsensitive)) return plain;
    const QString why = remembered ? QStringLiteral("The panel remembers it in %1, but it is")
                                         .arg(QFileInfo(env.preferencesFile).fileName())
                                   : QStringLiteral("It is");
    return QStringLiteral("No such %1 port: %2. %3 the panel's own simulated unit, which only the "
                          "panel itself can reach. Use rx9ctl --simulate to talk to a simulated "
                          "unit, or give --in and --out (see rx9ctl ports).")
        .arg(which, name, why);
}

// A message the unit does not answer: sent, then the ports stay open a moment so it leaves.
int Runner::sendOnly(const std::function<void()>& send, const QString& done) {
    // pause keeps the ports open for settleMs (250 ms by default), and a stop during it throws
    // Interrupted up to run.
    send();
    session->pause(env.settleMs);
    // The done line is printed only when nothing went unsent; finish later turns any unsent row
    // into exitNoPort.
    if (!done.isEmpty() && session->notSent.empty()) err << done << "\n";
    return exitOk;
}

int run(const QStringList& args, const Environment& env, QTextStream& out, QTextStream& err) {
    const Parsed parsed = parseCommandLine(args);
    // Help and version go to out with exit 0, and a usage error goes to err with exitUsage; only a
    // full invocation reaches a Runner.
    if (parsed.kind == Parsed::Kind::help || parsed.kind == Parsed::Kind::version) {
        out << parsed.text;
        out.flush();
        return exitOk;
    }
    if (parsed.kind == Parsed::Kind::usage) {
        err << "rx9ctl: " << parsed.text << "\n";
        err.flush();
        return exitUsage;
    }
    Runner runner(parsed.invocation, env, out, err);
    return runner.run();
}

} // namespace ctl
