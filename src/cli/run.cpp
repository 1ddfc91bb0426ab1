// rx9ctl's commands over one session with the unit.
#include "cli/run.h"

#include "cli/commandline.h"
#include "cli/unitsession.h"
#include "configedit/definitionfile.h"
#include "gpo/gpoeventfile.h"
#include "gpo/gpofilemessages.h"
#include "midi/midimessage.h"
#include "midi/portnames.h"
#include "settings/config.h"
#include "setup/setupfile.h"
#include "unitinfo/rtcmessage.h"
#include "utils/qvsr.h"

#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTime>

#include <optional>

namespace ctl {

namespace {

// The client name the panel's link registers, so both list the same ports.
constexpr const char* clientName = "CoreMIDI";

QString q(const std::string& s) {
    return QString::fromStdString(s);
}

QString json(const QJsonValue& v) {
    const QJsonDocument doc =
        v.isArray() ? QJsonDocument(v.toArray()) : QJsonDocument(v.toObject());
    return QString::fromUtf8(doc.toJson(QJsonDocument::Indented));
}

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

class Runner {
public:
    Runner(const Invocation& inv, const Environment& env, QTextStream& out, QTextStream& err)
        : inv(inv), env(env), out(out), err(err) {}

    int run();

private:
    // The command on the open session; its exit code.
    int runCommand();
    int ports();
    int openSession();
    int status();
    int configGet();
    int configSet();
    int configSave();
    int configCompare();
    int gpoWrite();
    int gpoOut(std::uint8_t bits);
    int genrst();
    int rtcSet();
    int sendOnly(const std::function<void()>& send, const QString& done);
    int mtc();
    int monitor();
    int finish(int code);
    // Why a port could not be opened; which is "input" or "output", remembered when the name
    // came from the panel's rx-9.ini.
    QString noSuchPort(const QString& which, const QString& name, bool remembered) const;

    const SetupCaptions& captions();
    std::vector<std::uint8_t> namedItems();
    // Runs the transfer's read and waits for it to end.
    const SetupTransfer::Outcome& readItems(const std::vector<std::uint8_t>& items, bool revision);
    const SetupTransfer::Outcome&
    restoreItems(const std::map<std::uint8_t, std::uint8_t>& changes,
                 const std::map<std::uint8_t, std::uint8_t>& expected);
    bool waitTransfer();
    QString itemLine(std::uint8_t item, std::uint8_t value);
    // Items with their values and captions, as --json prints them.
    template <typename Values> QJsonArray itemsJson(const Values& values);
    QString missingText(const SetupTransfer::Outcome& o) const;
    int error(int code, const QString& text) {
        err << "rx9ctl: " << text << "\n";
        err.flush();
        return code;
    }

    const Invocation& inv;
    const Environment& env;
    QTextStream& out;
    QTextStream& err;
    std::unique_ptr<UnitSession> session;
    // send: the typed message, checked.
    std::optional<ByteBuffer> typed;
    bool captionsRead = false;
    SetupCaptions loadedCaptions;
    bool transferDone = false;
};

const SetupCaptions& Runner::captions() {
    if (!captionsRead) {
        captionsRead = true;
        DefinitionFile definition;
        const auto st = definition.load(env.definitionFile.toStdString());
        if (st == DefinitionFile::Status::loaded)
            loadedCaptions = SetupCaptions(definition);
        else
            err << "rx9ctl: " << q(DefinitionFile::message(st, env.definitionFile.toStdString()))
                << "; items are shown without captions.\n";
    }
    return loadedCaptions;
}

// The items the definition file names; without one, those a saved setup always holds.
std::vector<std::uint8_t> Runner::namedItems() {
    const auto named = captions().items();
    return named.empty() ? setupItems(captions()) : named;
}

bool Runner::waitTransfer() {
    // The transfer always ends by itself: after each reply or its own time-outs.
    session->waitFor([this] { return transferDone; }, 600000);
    return transferDone;
}

const SetupTransfer::Outcome& Runner::readItems(const std::vector<std::uint8_t>& items,
                                                bool revision) {
    transferDone = false;
    session->transfer().read(items, revision);
    waitTransfer();
    return session->transfer().outcome();
}

const SetupTransfer::Outcome&
Runner::restoreItems(const std::map<std::uint8_t, std::uint8_t>& changes,
                     const std::map<std::uint8_t, std::uint8_t>& expected) {
    transferDone = false;
    session->transfer().restore(changes, expected);
    waitTransfer();
    return session->transfer().outcome();
}

QString Runner::itemLine(std::uint8_t item, std::uint8_t value) {
    const std::string vc = captions().valueCaption(item, value);
    return q(describeItem(captions(), item)) + QStringLiteral(" = ") + QString::number(value) +
           (vc.empty() ? QString() : QStringLiteral(" (") + q(vc) + u')');
}

template <typename Values> QJsonArray Runner::itemsJson(const Values& values) {
    QJsonArray a;
    for (const auto& [item, value] : values) {
        QJsonObject i;
        i[QStringLiteral("item")] = item;
        i[QStringLiteral("caption")] = q(captions().itemCaption(item));
        i[QStringLiteral("value")] = value;
        i[QStringLiteral("valueCaption")] = q(captions().valueCaption(item, value));
        a.append(i);
    }
    return a;
}

QString Runner::missingText(const SetupTransfer::Outcome& o) const {
    QStringList parts;
    if (!o.missing.empty()) {
        QStringList items;
        for (auto i : o.missing)
            items << QString::number(i);
        parts << (items.size() == 1 ? QStringLiteral("item ") : QStringLiteral("items ")) +
                     items.join(QStringLiteral(", "));
    }
    if (o.revisionMissing) parts << QStringLiteral("the revision data");
    if (parts.isEmpty()) return QStringLiteral("The unit did not answer in time.");
    return QStringLiteral("The unit did not answer in time for %1.")
        .arg(parts.join(QStringLiteral(" and ")));
}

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
    auto& sr = session->sr();
    switch (inv.command) {
    case Command::ports:
        break;
    case Command::status:
        return status();
    case Command::locate:
        return sendOnly([&] { sr.midilocate(inv.timecode.toStdString()); },
                        QStringLiteral("Sent the locate to ") + inv.timecode + u'.');
    case Command::key: {
        static const char* const names[] = {"", "up", "right", "left", "down"};
        return sendOnly(
            [&] { sr.cmd7e2data(0x0E, static_cast<std::uint8_t>(inv.keyFunction), 1); },
            QStringLiteral("Pressed the %1 key.").arg(QString::fromLatin1(names[inv.keyFunction])));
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
        return sendOnly([&] { session->outlong(*typed); }, QString());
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
    s.sr().cmd7e2data(0x0E, 0, 1);
    s.sr().cmd7e(0x1F);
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

int Runner::configGet() {
    const auto items = inv.items.empty() ? namedItems() : inv.items;
    const auto& o = readItems(items, false);
    if (inv.json) {
        out << json(itemsJson(o.values));
    } else {
        for (const auto& [item, value] : o.values)
            out << itemLine(item, value) << "\n";
    }
    return o.ok ? exitOk : error(exitNoAnswer, missingText(o));
}

int Runner::configSet() {
    const std::uint8_t item = inv.items.front();
    const std::map<std::uint8_t, std::uint8_t> want{{item, inv.value}};
    const auto& o = restoreItems(want, want);
    if (!o.missing.empty()) return error(exitNoAnswer, missingText(o));
    if (!o.notTaken.empty())
        return error(exitNoAnswer, QStringLiteral("The unit did not take the value: it holds %1.")
                                       .arg(itemLine(item, o.values.at(item))));
    out << itemLine(item, inv.value) << "\n";
    return exitOk;
}

int Runner::configSave() {
    const auto& o = readItems(setupItems(captions()), true);
    if (!o.ok) return error(exitNoAnswer, missingText(o) + QStringLiteral(" Nothing was saved."));
    SetupFile file;
    file.revision = o.revision;
    file.definition = captions().version();
    file.date = env.now().toString(Qt::ISODate).toStdString();
    file.items = o.values;
    QString why;
    if (!file.save(inv.file, captions(), &why))
        return error(exitBadFile, QStringLiteral("%1 could not be written: %2").arg(inv.file, why));
    err << "Saved " << file.items.size() << " items of the unit's setup to " << inv.file << ".\n";
    return exitOk;
}

// config load and config diff: the file's items that differ from the unit, sent unless only
// compared.
int Runner::configCompare() {
    const auto parsed = SetupFile::load(inv.file);
    if (!parsed.ok)
        return error(exitBadFile, QStringLiteral("%1 cannot be used: %2. Nothing was sent.")
                                      .arg(inv.file, q(parsed.error)));
    const SetupFile& file = parsed.file;
    std::vector<std::uint8_t> items;
    for (const auto& [item, value] : file.items)
        items.push_back(item);
    const auto& o = readItems(items, false);
    if (!o.ok) return error(exitNoAnswer, missingText(o) + QStringLiteral(" Nothing was sent."));
    const auto differences = setupDifferences(file, o.values);
    if (inv.json) {
        QJsonArray a;
        for (const auto& d : differences) {
            QJsonObject i;
            i[QStringLiteral("item")] = d.item;
            i[QStringLiteral("caption")] = q(captions().itemCaption(d.item));
            i[QStringLiteral("unit")] = d.unitValue;
            i[QStringLiteral("unitCaption")] = q(captions().valueCaption(d.item, d.unitValue));
            i[QStringLiteral("file")] = d.fileValue;
            i[QStringLiteral("fileCaption")] = q(captions().valueCaption(d.item, d.fileValue));
            a.append(i);
        }
        out << json(a);
    } else {
        for (const auto& d : differences)
            out << q(describeItem(captions(), d.item)) << ": unit "
                << q(describeValue(captions(), d.item, d.unitValue)) << ", file "
                << q(describeValue(captions(), d.item, d.fileValue)) << "\n";
    }
    out.flush();
    const QString name = QFileInfo(inv.file).fileName();
    if (differences.empty()) {
        err << "The unit matches " << name << ": no item differs.\n";
        return exitOk;
    }
    if (inv.command == Command::configDiff || inv.dryRun) {
        err << differences.size() << " of " << file.items.size() << " items of " << name
            << " differ from the unit"
            << (inv.dryRun ? QStringLiteral("; nothing was sent (--dry-run).\n")
                           : QStringLiteral(".\n"));
        // A pre-show check fails on any difference; a dry run only lists what load would send.
        return inv.command == Command::configDiff ? exitDifference : exitOk;
    }
    std::map<std::uint8_t, std::uint8_t> changes;
    for (const auto& d : differences)
        changes[d.item] = d.fileValue;
    const auto& r = restoreItems(changes, file.items);
    if (r.ok) {
        err << "Sent " << r.sent << " changed item" << (r.sent == 1 ? "" : "s")
            << "; the unit now holds every item of " << name << ".\n";
        return exitOk;
    }
    error(exitNoAnswer, QStringLiteral("The setup from %1 was not fully restored.").arg(name));
    if (!r.missing.empty()) error(exitNoAnswer, missingText(r));
    for (auto item : r.notTaken)
        error(exitNoAnswer, QStringLiteral("Did not take: %1 (unit has %2, file has %3).")
                                .arg(q(describeItem(captions(), item)),
                                     q(describeValue(captions(), item, r.values.at(item))),
                                     q(describeValue(captions(), item, file.items.at(item)))));
    return exitNoAnswer;
}

int Runner::gpoWrite() {
    const auto file = GpoEventFile::load(inv.file);
    if (!file) return error(exitBadFile, QStringLiteral("%1 cannot be read.").arg(inv.file));
    const auto m = gpomsg::fileMessages(*file);
    if (!m.problem.isEmpty())
        return error(exitBadFile, inv.file + QStringLiteral(": ") + m.problem);
    auto& s = *session;
    s.sr().gpo7d().midistring7d(gpomsg::bodytext(m.config), gpomsg::configCode);
    for (const auto& body : m.events)
        s.sr().gpo7d().midistring7d(gpomsg::bodytext(body), gpomsg::eventCode);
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
    s.sr().setgpout(bits);
    if (!s.waitFor([&] { return s.inputs.has_value(); }, env.replyTimeoutMs))
        return error(exitNoAnswer, QStringLiteral("The unit did not report its outputs in time."));
    const std::uint8_t now = s.sr().gpoutdata;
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
    s.sr().setgenrst(inv.timecode.toStdString());
    s.reset.reset();
    s.sr().cmd7e(0x1F);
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
    s.sr().cmd7e2data(0x0E, 0, 1);
    if (!s.waitFor([&] { return s.panel.has_value(); }, env.replyTimeoutMs))
        return error(exitNoAnswer,
                     QStringLiteral("The unit did not answer in time; its clock was not set."));
    if (!s.panel->rtcFitted)
        return error(exitNoAnswer, QStringLiteral("The unit reports no real-time clock fitted; "
                                                  "nothing was set."));
    // Read after the answer, so the clock set is the computer's time now.
    const QDateTime t = inv.time ? *inv.time : env.now();
    return sendOnly([&] { s.sr().mb7esend(0x0F, rtc::rtcBytes(t)); },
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
    const auto& l = s.midiLink();
    // Joining a running stream, the first position is assembled from the quarter frames of a
    // position that began before the command listened, with the earlier ones missing: it is
    // neither shown nor counted, and the errors count from the first whole position on.
    struct Counts {
        std::int32_t sequence, frame, second;
    };
    const auto counts = [&l] { return Counts{l.pointerror(), l.frmerror(), l.secerror()}; };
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
        s.onInLine = [&](const std::string& line) {
            ++ins;
            out << stamp() << " in  " << q(line) << "\n";
            out.flush();
        };
        s.onOutLine = [&](const std::string& line) {
            ++outs;
            out << stamp() << " out " << q(line) << "\n";
            out.flush();
        };
    }
    s.runUntilStop(inv.seconds ? *inv.seconds * 1000 : std::numeric_limits<int>::max());
    s.onRaw = nullptr;
    s.onInLine = nullptr;
    s.onOutLine = nullptr;
    out << "lines in: " << ins << ", lines out: " << outs << "\n";
    return exitOk;
}

} // namespace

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
