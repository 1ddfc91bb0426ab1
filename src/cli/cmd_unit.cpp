// rx9ctl's commands of the unit itself: ports, status, locate, keys, generator reset, clock and
// typed messages.
#include "cli/runner.h"
#include "midi/portnames.h"
#include "utils/qvsr.h"

namespace ctl {

namespace {

// Each BCD byte is shown as two hex digits, which read as its two decimal digits, joined by
// colons. Example: 0x01, 0x00, 0x00, 0x00 give "01:00:00:00". genrst compares this text with the
// timecode it was given.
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
    // Only 0 to 3 have a name, for example 2 gives "Config 3"; any other value gives an empty
    // string.
    return config >= 0 && config < 4 ? QStringLiteral("Config %1").arg(config + 1) : QString();
}

} // namespace

int Runner::ports() {
    // Opens its own MIDI service, simulated under inv.simulate, rather than using the session.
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

int Runner::status() {
    auto& s = *session;
    // Both requests go out before the blocking read, so their answers can arrive while the
    // configuration transfer runs.
    s.unit().pollDisplay();
    s.unit().requestGeneratorReset();
    const auto& o = readItems(namedItems(), true);
    // A further wait for whichever of the two answers has not yet come.
    s.waitFor([&] { return s.panel && s.reset; }, env.replyTimeoutMs);
    QStringList missing;
    if (!s.panel) missing << QStringLiteral("the front panel");
    if (!s.reset) missing << QStringLiteral("the generator-reset time");
    // Every shortfall is reported, both the configuration's and the panel's or reset's, before the
    // single exitNoAnswer.
    if (!o.ok || !missing.isEmpty()) {
        if (!o.ok) error(exitNoAnswer, missingText(o));
        if (!missing.isEmpty())
            error(exitNoAnswer, QStringLiteral("The unit did not answer in time for %1.")
                                    .arg(missing.join(QStringLiteral(" and "))));
        return exitNoAnswer;
    }
    const FrontPanel& p = *s.panel;
    // Index i of each table names the lamp that displayLamp(i) or standardLamp(i) tests.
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
        // JSON null when the configuration has no selector name.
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

int Runner::locate() {
    return sendOnly([this] { session->unit().locate(inv.timecode.toStdString()); },
                    QStringLiteral("Sent the locate to ") + inv.timecode + u'.');
}

int Runner::key() {
    const std::string_view name = unitcmd::keyName(inv.key);
    return sendOnly(
        [this] { session->unit().pressKey(inv.key); },
        QStringLiteral("Pressed the %1 key.")
            .arg(QString::fromLatin1(name.data(), static_cast<qsizetype>(name.size()))));
}

int Runner::genrst() {
    auto& s = *session;
    s.unit().setGeneratorReset(inv.timecode.toStdString());
    // Cleared after the set, so only a report requested afterwards can end the wait.
    s.reset.reset();
    s.unit().requestGeneratorReset();
    if (!s.waitFor([&] { return s.reset.has_value(); }, env.replyTimeoutMs))
        return error(exitNoAnswer,
                     QStringLiteral("The unit did not report its generator-reset time in time."));
    out << "generator reset: " << resetText(*s.reset) << "\n";
    // An exact text match: the timecode must be written in resetText's form, two digits per field
    // joined by colons, or this fails even when the unit took it.
    if (resetText(*s.reset) != inv.timecode)
        return error(exitNoAnswer, QStringLiteral("The unit did not take %1.").arg(inv.timecode));
    return exitOk;
}

// The front-panel reply says whether the unit has a clock: without one, or without an answer,
// nothing is set.
int Runner::rtcSet() {
    auto& s = *session;
    // Cleared so an earlier front-panel answer cannot stand for this one.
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

int Runner::send() {
    return sendOnly([this] { session->unit().sendMessage(*typed); }, QString());
}

} // namespace ctl
