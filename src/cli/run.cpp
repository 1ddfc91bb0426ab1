// rx9ctl's commands over one session with the unit: the program's run, its ports, and the
// commands besides the configuration's.
#include "cli/run.h"

#include "cli/runner.h"
#include "files/gpoeventfile.h"
#include "files/gpofilemessages.h"
#include "midi/midimessage.h"
#include "midi/portnames.h"
#include "settings/config.h"
#include "utils/qvsr.h"

#include <QFileInfo>
#include <QTime>

#include <limits>

namespace ctl {

namespace {

QString rateName(int code) {
    static const char* const names[] = {"24", "25", "30 drop-frame", "30"};
    return code >= 0 && code < 4 ? QString::fromLatin1(names[code]) : QStringLiteral("?");
}

QString resetText(const GeneratorReset& r) {
    QString tc;
    for (std::size_t i = 0; i < r.bcd.size(); ++i) {
        if (i > 0) tc += u':';
        tc += q(qvsr::byte2hex(r.bcd[i]));
    }
    return tc;
}

// The user configuration as the main window's selector names it; the unit reports 0-15.
QString userConfigName(int config) {
    return config >= 0 && config < 4 ? QStringLiteral("Config %1").arg(config + 1) : QString();
}

QString outputList(std::uint8_t bits) {
    QStringList on;
    for (int k = 1; k <= 7; ++k)
        if (bits & (1 << (k - 1))) on << QString::number(k);
    return on.isEmpty() ? QStringLiteral("none") : on.join(u' ');
}

} // namespace

int Runner::run() {
    if (inv.command == Command::ports) return ports();
    // A typed message is checked before any port opens.
    if (inv.command == Command::send) {
        const auto t = midimessage::parseTypedMessage(inv.hex.toStdString());
        if (!t.bytes) return error(exitUsage, q(t.error));
        typed = *t.bytes;
    }
    if (const int code = openSession(); code != exitOk) return code;
    try {
        return finish(runCommand());
    } catch (const Interrupted&) {
        error(exitInterrupted, QStringLiteral("Interrupted while waiting for the unit."));
        return finish(exitInterrupted);
    }
}

int Runner::runCommand() {
    auto& unit = session->unit();
    switch (inv.command) {
    case Command::ports:
        break;
    case Command::status:
        return status();
    case Command::locate:
        return sendOnly([&] { unit.locate(inv.timecode.toStdString()); },
                        QStringLiteral("Sent the locate to ") + inv.timecode + u'.');
    case Command::key: {
        const auto key = static_cast<unitcmd::Key>(inv.keyFunction);
        const std::string_view name = unitcmd::keyName(key);
        return sendOnly([&] { unit.pressKey(key); },
                        QStringLiteral("Pressed the %1 key.")
                            .arg(QString::fromLatin1(name.data(), name.size())));
    }
    case Command::genrst:
        return genrst();
    case Command::rtcSet:
        return rtcSet();
    case Command::gpoWrite:
        return gpoWrite();
    case Command::gpoOut:
        return gpoOut(inv.bits);
    case Command::gpoClear:
        return gpoOut(0);
    case Command::configGet:
        return configGet();
    case Command::configSet:
        return configSet();
    case Command::configSave:
        return configSave();
    case Command::configLoad:
    case Command::configDiff:
        return configCompare();
    case Command::mtc:
        return mtc();
    case Command::monitor:
        return monitor();
    case Command::send:
        return sendOnly([&] { unit.sendMessage(*typed); }, QString());
    }
    return exitOk;
}

// A message that did not leave is a failure, whatever the command reported.
int Runner::finish(int code) {
    for (const auto& m : session->messages)
        err << "rx9ctl: " << q(m) << "\n";
    if (code == exitOk && !session->notSent.empty()) {
        for (const auto& row : session->notSent)
            err << "rx9ctl: " << q(row) << "\n";
        code = exitNoPort;
    }
    out.flush();
    err.flush();
    return code;
}

int Runner::ports() {
    auto svc = env.makeService(inv.simulate);
    if (!svc->createClient(clientName))
        return error(exitNoPort, QStringLiteral("No MIDI service answers."));
    QStringList ins, outs;
    for (const auto& e : svc->sources())
        ins << q(portnames::displayName(e));
    for (const auto& e : svc->destinations())
        outs << q(portnames::displayName(e));
    if (inv.json) {
        QJsonObject o;
        o[QStringLiteral("inputs")] = QJsonArray::fromStringList(ins);
        o[QStringLiteral("outputs")] = QJsonArray::fromStringList(outs);
        out << json(o);
    } else {
        out << "inputs:\n";
        for (const auto& n : ins)
            out << "  " << n << "\n";
        out << "outputs:\n";
        for (const auto& n : outs)
            out << "  " << n << "\n";
    }
    out.flush();
    return exitOk;
}

int Runner::openSession() {
    auto svc = env.makeService(inv.simulate);
    QString in = inv.in;
    QString outName = inv.out;
    if (inv.simulate) {
        // The simulated unit offers one port each way.
        for (const auto& e : svc->sources())
            if (e.preferredDefault) in = q(portnames::displayName(e));
        for (const auto& e : svc->destinations())
            if (e.preferredDefault) outName = q(portnames::displayName(e));
    } else if (in.isEmpty() || outName.isEmpty()) {
        if (!env.preferencesFile.isEmpty()) {
            config prefs(QFileInfo(env.preferencesFile).absolutePath());
            prefs.initconfig(QFileInfo(env.preferencesFile).completeBaseName());
            if (in.isEmpty()) in = prefs.getstring(QStringLiteral("minport"));
            if (outName.isEmpty()) outName = prefs.getstring(QStringLiteral("moutport"));
        }
        const QString where = env.preferencesFile.isEmpty()
                                  ? QStringLiteral("no rx-9.ini was found")
                                  : QStringLiteral("looked in ") + env.preferencesFile;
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
    session = std::make_unique<UnitSession>(std::move(svc), in, outName, env.stop);
    QObject::connect(&session->transfer(), &SetupTransfer::finished,
                     [this] { transferDone = true; });
    SetupTransfer::Timing timing;
    timing.replyTimeoutMs = env.replyTimeoutMs;
    session->transfer().setTiming(timing);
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
    auto simulated = env.makeService(true);
    if (!simulated || !simulated->createClient(clientName)) return plain;
    QStringList names;
    for (const auto& e : simulated->sources())
        names << q(portnames::displayName(e));
    for (const auto& e : simulated->destinations())
        names << q(portnames::displayName(e));
    if (!names.contains(name, Qt::CaseInsensitive)) return plain;
    const QString why = remembered ? QStringLiteral("The panel remembers it in %1, but it is")
                                         .arg(QFileInfo(env.preferencesFile).fileName())
                                   : QStringLiteral("It is");
    return QStringLiteral("No such %1 port: %2. %3 the panel's own simulated unit, which only the "
                          "panel itself can reach. Use rx9ctl --simulate to talk to a simulated "
                          "unit, or give --in and --out (see rx9ctl ports).")
        .arg(which, name, why);
}

int Runner::status() {
    auto& s = *session;
    s.unit().pollDisplay();
    s.unit().requestGeneratorReset();
    const auto& o = readItems(namedItems(), true);
    s.waitFor([&] { return s.panel && s.reset; }, env.replyTimeoutMs);
    QStringList missing;
    if (!s.panel) missing << QStringLiteral("the front panel");
    if (!s.reset) missing << QStringLiteral("the generator-reset time");
    if (!o.ok || !missing.isEmpty()) {
        if (!o.ok) error(exitNoAnswer, missingText(o));
        if (!missing.isEmpty())
            error(exitNoAnswer, QStringLiteral("The unit did not answer in time for %1.")
                                    .arg(missing.join(QStringLiteral(" and "))));
        return exitNoAnswer;
    }
    const FrontPanel& p = *s.panel;
    static const char* const displayLamps[] = {"LTC", "USB", "MIDI", "SELECTED"};
    static const char* const standardLamps[] = {"SMPE", "DROP", "25", "24"};
    QStringList dl, sl;
    for (int i = 0; i < 4; ++i) {
        if (p.displayLamp(i)) dl << QString::fromLatin1(displayLamps[i]);
        if (p.standardLamp(i)) sl << QString::fromLatin1(standardLamps[i]);
    }
    const QString display = QString::fromLatin1(p.displayText().c_str());
    if (inv.json) {
        QJsonObject j;
        j[QStringLiteral("revision")] = q(s.corerev);
        j[QStringLiteral("mainRevision")] = q(s.mainrev);
        j[QStringLiteral("display")] = display;
        j[QStringLiteral("mode")] = p.mode;
        j[QStringLiteral("modeName")] = QString::fromLatin1(FrontPanel::modeName(p.mode));
        j[QStringLiteral("displayLeds")] = QJsonArray::fromStringList(dl);
        j[QStringLiteral("standardLeds")] = QJsonArray::fromStringList(sl);
        j[QStringLiteral("userConfiguration")] = p.config;
        j[QStringLiteral("userConfigurationName")] = userConfigName(p.config).isEmpty()
                                                         ? QJsonValue()
                                                         : QJsonValue(userConfigName(p.config));
        j[QStringLiteral("rtcFitted")] = p.rtcFitted;
        j[QStringLiteral("generatorReset")] = resetText(*s.reset);
        j[QStringLiteral("configuration")] = itemsJson(o.values);
        out << json(j);
        return exitOk;
    }
    out << "revision: " << q(s.corerev)
        << (s.mainrev.empty() ? QString() : QStringLiteral(", ") + q(s.mainrev)) << "\n";
    out << "display: " << display << "\n";
    out << "mode: " << p.mode << " " << FrontPanel::modeName(p.mode) << "\n";
    out << "DISPLAY LEDs: " << (dl.isEmpty() ? QStringLiteral("none") : dl.join(u' ')) << "\n";
    out << "STANDARD LEDs: " << (sl.isEmpty() ? QStringLiteral("none") : sl.join(u' ')) << "\n";
    out << "user configuration: "
        << (userConfigName(p.config).isEmpty()
                ? QStringLiteral("%1 (none of Config 1 to Config 4)").arg(p.config)
                : userConfigName(p.config))
        << "\n";
    out << "real-time clock: " << (p.rtcFitted ? "fitted" : "not fitted") << "\n";
    out << "generator reset: " << resetText(*s.reset) << "\n";
    out << "configuration:\n";
    for (const auto& [item, value] : o.values)
        out << "  " << itemLine(item, value) << "\n";
    return exitOk;
}

int Runner::gpoWrite() {
    const auto file = GpoEventFile::load(inv.file);
    if (!file) return error(exitBadFile, QStringLiteral("%1 cannot be read.").arg(inv.file));
    const auto m = gpomsg::fileMessages(*file);
    if (!m.problem.isEmpty())
        return error(exitBadFile, inv.file + QStringLiteral(": ") + m.problem);
    auto& s = *session;
    s.unit().sendGpoConfig(m.config);
    for (const auto& body : m.events)
        s.unit().sendGpoEvent(body);
    const int events = static_cast<int>(m.events.size());
    s.waitFor([&] { return s.gpoConfigReports >= 1 && s.gpoDataReports >= events; },
              env.replyTimeoutMs);
    const bool configBack = s.gpoConfigReports >= 1;
    if (!configBack || s.gpoDataReports < events) {
        QStringList missing;
        if (!configBack) missing << QStringLiteral("did not report the configuration back");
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
    if (now != bits)
        return error(exitNoAnswer, QStringLiteral("The unit reports outputs %1, not %2.")
                                       .arg(outputList(now), outputList(bits)));
    return exitOk;
}

int Runner::genrst() {
    auto& s = *session;
    s.unit().setGeneratorReset(inv.timecode.toStdString());
    s.reset.reset();
    s.unit().requestGeneratorReset();
    if (!s.waitFor([&] { return s.reset.has_value(); }, env.replyTimeoutMs))
        return error(exitNoAnswer,
                     QStringLiteral("The unit did not report its generator-reset time in time."));
    out << "generator reset: " << resetText(*s.reset) << "\n";
    if (resetText(*s.reset) != inv.timecode)
        return error(exitNoAnswer, QStringLiteral("The unit did not take %1.").arg(inv.timecode));
    return exitOk;
}

// The front-panel reply says whether the unit has a clock: without one, or without an answer,
// nothing is set.
int Runner::rtcSet() {
    auto& s = *session;
    s.panel.reset();
    s.unit().pollDisplay();
    if (!s.waitFor([&] { return s.panel.has_value(); }, env.replyTimeoutMs))
        return error(exitNoAnswer,
                     QStringLiteral("The unit did not answer in time; its clock was not set."));
    if (!s.panel->rtcFitted)
        return error(exitNoAnswer, QStringLiteral("The unit reports no real-time clock fitted; "
                                                  "nothing was set."));
    // Read after the answer, so the clock set is the computer's time now.
    const QDateTime t = inv.time ? *inv.time : env.now();
    return sendOnly([&] { s.unit().setClock(t); },
                    QStringLiteral("Set the unit's clock to %1.")
                        .arg(t.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss dddd"))));
}

// A message the unit does not answer: sent, then the ports stay open a moment so it leaves.
int Runner::sendOnly(const std::function<void()>& send, const QString& done) {
    send();
    session->pause(env.settleMs);
    if (!done.isEmpty() && session->notSent.empty()) err << done << "\n";
    return exitOk;
}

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

int run(const QStringList& args, const Environment& env, QTextStream& out, QTextStream& err) {
    const Parsed parsed = parseCommandLine(args);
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
