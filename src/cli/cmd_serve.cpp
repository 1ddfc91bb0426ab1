// rx9ctl serve: remote control over OSC on a machine without a display, on the same unit model
// the panel serves from, with the timecode watch's events pushed to subscribers.
#include "cli/runner.h"
#include "files/definitionfile.h"
#include "remote/oscserver.h"
#include "watch/eventformat.h"
#include "watch/timecodewatcher.h"

#include <QTime>

#include <limits>

namespace ctl {

int Runner::serve() {
    auto& s = *session;
    OscServer server(s.unit());
    QObject::connect(&server, &OscServer::logLine, [this](const QString& text) {
        err << "rx9ctl: " << QTime::currentTime().toString(QStringLiteral("HH:mm:ss.zzz")) << ' '
            << text << "\n";
        err.flush();
    });

    DefinitionFile definition;
    const auto st = definition.load(env.definitionFile.toStdString());
    if (st == DefinitionFile::Status::loaded)
        server.setDefinitions(&definition);
    else
        err << "rx9ctl: " << q(DefinitionFile::message(st, env.definitionFile.toStdString()))
            << "; configuration items are answered without captions.\n";

    RemoteSettings settings;
    settings.enabled = true;
    settings.port = static_cast<std::uint16_t>(*inv.oscPort);
    if (!inv.bind.isEmpty()) settings.bind = inv.bind;
    settings.allow = inv.allow;
    settings.allowControl = inv.allowControl;
    QString why;
    if (!server.start(settings, &why)) return error(exitUsage, why);

    // Keep the model current as the panel does: the display poll, the generator-reset time once
    // the unit answers, and the configuration and revision once.
    s.midiLink().setPolling(true);
    s.midiLink().setAskGenrst(true);
    s.unit().requestAllConfig();

    TimecodeWatcher watcher(s.unit());
    const watch::WallClock wall = watcher.wallClock();
    QObject::connect(&watcher, &TimecodeWatcher::eventArrived, [&](const watch::Event& e) {
        server.pushWatchEvent(QLatin1String(watch::kindName(e.kind)),
                              e.timecode ? QString::fromStdString(e.timecode->text()) : QString(),
                              watch::detailsText(e, wall));
    });

    s.runUntilStop(inv.seconds ? *inv.seconds * 1000 : std::numeric_limits<int>::max());
    const OscServer::Dropped d = server.dropped();
    server.stop();
    err << "rx9ctl: stopped serving; dropped " << d.notAllowed << " not allowed, " << d.rateLimited
        << " over the rate, " << d.oversized << " oversized, " << d.malformed
        << " malformed; refused " << d.refused << ".\n";
    err.flush();
    return exitOk;
}

} // namespace ctl
