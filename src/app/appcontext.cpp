// The application-wide context: owns the preferences, the MIDI link, the unit model and every
// window, creates each window at its first use, and connects the windows to the unit model.
#include "app/appcontext.h"

#include "app/guidewindow.h"
#include "app/manuals.h"
#include "app/startuptimeline.h"
#include "app/windowmenubar.h"
#include "configedit/configw.h"
#include "controls/qvpoz.h"
#include "files/definitionfile.h"
#include "gpo/gpow.h"
#include "midi/midilink.h"
#include "midi/midiservice.h"
#include "midiwindow/midiio.h"
#include "panel/keybd.h"
#include "panel/mainwindow.h"
#include "remote/oscserver.h"
#include "remotewin/remotecontroldialog.h"
#include "settings/remotesettingsstore.h"
#include "setup/setupcommands.h"
#include "setup/setuptransfer.h"
#include "timecodelog/bigtimecodewindow.h"
#include "timecodelog/timecodelogwindow.h"
#include "unit/unitmodel.h"
#include "unitinfo/flash.h"
#include "unitinfo/softwarew.h"
#include "utils/dialogs.h"
#include "watch/eventformat.h"
#include "watch/showlog.h"
#include "watch/timecodewatcher.h"

#include <QAction>
#include <QApplication>
#include <QDate>
#include <QDateTime>
#include <QDir>

#include <filesystem>

namespace {

// The watch's settings in rx-9.ini.
const QString stopMsKey = QStringLiteral("tcstopms");
const QString driftPpmKey = QStringLiteral("tcdriftppm");
const QString logDaysKey = QStringLiteral("tclogdays");
constexpr int defaultDriftPpm = 200;

} // namespace

AppContext::AppContext(std::unique_ptr<MidiService> service, const QString& prefsFolder,
                       const QString& definitionPath_, QObject* parent)
    : QObject(parent), prefs(prefsFolder), definitionPath(definitionPath_) {
    // The link and the unit model exist with the context: ports open, poll and reconnect, and
    // the unit's reports are kept, without any window.
    m_link = std::make_unique<MidiLink>(std::move(service), *this, this);
    m_unit = std::make_unique<UnitModel>(*m_link);
    m_setupTransfer = std::make_unique<SetupTransfer>(*m_unit);
    // The main window's generator-reset time comes only on request: ask when the unit answers.
    m_link->setAskGenrst(true);
    m_setupCommands = std::make_unique<SetupCommands>(*m_setupTransfer, definitionPath);
    m_setupCommands->setOutputCheck([this] { return outputOpen(); });
    connect(m_unit.get(), &UnitModel::userMessage, this,
            [](const QString& text) { dialogs::message(text); });
    // A configuration reply refreshes the configuration window (the first one creates it) and
    // then the main window's status group.
    connect(m_unit.get(), &UnitModel::configurationChanged, this, [this] {
        configw().Updconf();
        main().Updconfig(m_unit->configuration());
    });
    connect(m_unit.get(), &UnitModel::otherConfigArrived, this, [this] { configw().Updconf(); });

    m_watch = std::make_unique<TimecodeWatcher>(*m_unit);
    m_showLog = std::make_unique<ShowLog>();
    // Remote control serves the unit model; it starts with the preferences (start()).
    m_osc = std::make_unique<OscServer>(*m_unit);
    connect(m_osc.get(), &OscServer::clientsChanged, this, &AppContext::showRemoteState);
    // A flood of dropped datagrams updates the dialog's counts a few times a second, not once
    // for each.
    m_droppedRefresh.setSingleShot(true);
    m_droppedRefresh.setInterval(200);
    connect(&m_droppedRefresh, &QTimer::timeout, this, &AppContext::showRemoteDropped);
    connect(m_osc.get(), &OscServer::droppedChanged, this, [this] {
        if (!m_droppedRefresh.isActive()) m_droppedRefresh.start();
    });
    // A command from a client is named in the monitor with the client that sent it.
    connect(
        m_osc.get(), &OscServer::remoteCommand, this,
        [this](const QString& sender, const QString& address) {
            m_unit->note(
                QStringLiteral("Remote control: %1 from %2").arg(address, sender).toStdString());
        });

    // The watch follows the time code from the start, whether or not a window shows it; every
    // event becomes a line of the show log, and goes to the remote control's subscribers.
    connect(m_watch.get(), &TimecodeWatcher::eventArrived, this, [this](const watch::Event& e) {
        const watch::WallClock wall = m_watch->wallClock();
        m_showLog->append(watch::jsonLine(e, wall), wall(e.monoNs));
        if (m_osc->running())
            m_osc->pushWatchEvent(QString::fromLatin1(watch::kindName(e.kind)),
                                  e.timecode ? QString::fromStdString(e.timecode->text())
                                             : QString(),
                                  watch::detailsText(e, wall));
    });
    connect(m_showLog.get(), &ShowLog::problem, this, [this](const QString& text) {
        m_logProblem = text;
        showLogStatus();
        dialogs::message(text);
    });
    connect(m_showLog.get(), &ShowLog::recovered, this, [this] {
        m_logProblem.clear();
        showLogStatus();
    });
}

AppContext::~AppContext() {
    // Windows first (the configuration window belongs to the main window), then the rest.
    delete m_remoteDlg;
    delete m_bigtc;
    delete m_tclog;
    delete m_guide;
    delete m_launcher;
    delete m_info;
    delete m_gpo;
    delete m_main;
    delete m_midi;
    delete m_keypad;
    m_setupCommands.reset();
    m_setupTransfer.reset();
    m_osc.reset();
    m_showLog.reset();
    m_watch.reset();
    m_unit.reset();
    m_link.reset();
}

void AppContext::start() {
    m_menus = std::make_unique<MenuBar1>(*this);
    startup::mark("menus");
    prefs.initconfig(QStringLiteral("rx-9"));
    applyWatchSettings();
    startup::mark("preferences");
    m_remote = remoteprefs::load(prefs);
    applyRemoteSettings();
#ifdef Q_OS_MACOS
    m_menus->createBar(nullptr); // one bar for the whole application
#endif
    // The launcher goes on screen first; its show handling then creates the other windows
    // and opens the ports (showAndHideMain).
    // It is mapped before its menu bar is built: measuring the menus' text is the first use of
    // the fonts, which a new process loads slowly. The bar is in place before the first paint.
    // Its picture and buttons are made the same way: after it is shown, before its first paint.
    const bool barLater = !m_launcher;
    if (barLater) m_launcher = new flash(*m_unit, *this, nullptr, flash::Contents::later);
    startup::mark("launcher built");
    m_launcher->show();
    startup::mark("launcher shown");
    m_launcher->buildContents();
    startup::mark("launcher's picture and buttons");
    if (barLater) addMenuBar(m_launcher);
    startup::mark("launcher's menu bar");
    startup::watchFirstFrame(*m_launcher, "launcher");
}

// Every window shows the same menu bar above its designed area, made of the one set of menus
// and items; on macOS the application's one bar serves them all.
void AppContext::addMenuBar(QWidget* window) {
    if (!m_menus) return;
#ifndef Q_OS_MACOS
    attachMenuBar(window, m_menus->createBar(window));
#endif
    m_menus->addShortcutsTo(window);
}

keybd& AppContext::keypad() {
    if (!m_keypad) m_keypad = new keybd(&prefs);
    return *m_keypad;
}

Main& AppContext::main() {
    if (!m_main) {
        m_main = new Main(*m_unit, keypad(), *this);
        addMenuBar(m_main);
        UnitModel* u = m_unit.get();
        connect(u, &UnitModel::frontPanelChanged, m_main, &Main::Setled);
        connect(u, &UnitModel::generatorResetChanged, m_main, &Main::UpdGenrst);
        // Both position displays follow the time code; the second one only while the GPO
        // editor shows.
        const auto showPosition = [this](const TimecodePosition& p) {
            const std::string text = p.text();
            m_main->setMtcdispCaption(text);
            if (gpoVisible()) m_main->setMpozCaption(text);
            m_main->Dispstd(p.rateCode);
        };
        connect(u, &UnitModel::positionArrived, m_main, showPosition);
        connect(u, &UnitModel::fullFrameArrived, m_main, showPosition);
        m_main->setWatchAlert(m_watch->errorUnseen());
        connect(m_watch.get(), &TimecodeWatcher::errorUnseenChanged, m_main, &Main::setWatchAlert);
        connect(m_main, &Main::watchAlertClicked, this, &AppContext::ViewTimecodeLog);
        // The simulated unit is never taken for the unit: the window says when it is open.
        const auto showSimulated = [this] {
            m_main->setSimulated(m_link->simulatedOpen(true) || m_link->simulatedOpen(false));
        };
        showSimulated();
        connect(m_link.get(), &MidiLink::portsChanged, m_main, showSimulated);
        connect(m_main, &Main::remoteClicked, this, &AppContext::FileRemoteControl);
        showRemoteState();
    }
    return *m_main;
}

midiio& AppContext::midi() {
    if (!m_midi) {
        m_midi = new midiio(*m_link, *m_unit);
        m_midi->setPositionNote([this] { return m_main ? m_main->mpozCaption() : std::string(); });
        m_midi->usePreferences(*this);
        addMenuBar(m_midi);
    }
    return *m_midi;
}

Configw& AppContext::configw() {
    if (!m_configw) {
        m_configw = new Configw(*m_unit, prefs, definitionPath, &main());
        addMenuBar(m_configw);
        SetupCommands* c = m_setupCommands.get();
        connect(m_configw->saveSetupAction(), &QAction::triggered, c,
                &SetupCommands::saveUnitSetup);
        connect(m_configw->loadSetupAction(), &QAction::triggered, c,
                &SetupCommands::loadUnitSetup);
        connect(m_configw->compareSetupAction(), &QAction::triggered, c,
                &SetupCommands::compareWithUnit);
    }
    return *m_configw;
}

gpow& AppContext::gpo() {
    if (!m_gpo) {
        m_gpo = new gpow(*this, *m_unit);
        addMenuBar(m_gpo);
    }
    return *m_gpo;
}

softwarew& AppContext::info() {
    if (!m_info) {
        m_info = new softwarew(*m_unit, *this);
        addMenuBar(m_info);
    }
    return *m_info;
}

flash& AppContext::launcher() {
    if (!m_launcher) {
        m_launcher = new flash(*m_unit, *this);
        addMenuBar(m_launcher);
    }
    return *m_launcher;
}

GuideWindow& AppContext::guide() {
    if (!m_guide) {
        m_guide = new GuideWindow;
        addMenuBar(m_guide);
    }
    return *m_guide;
}

TimecodeLogWindow& AppContext::timecodeLog() {
    if (!m_tclog) {
        m_tclog = new TimecodeLogWindow(*m_watch);
        addMenuBar(m_tclog);
        const int stop = prefs.getint(stopMsKey);
        const int drift = prefs.getint(driftPpmKey);
        const int days = prefs.getint(logDaysKey);
        m_tclog->showSettings(stop < 0 ? 0 : stop, drift <= 0 ? defaultDriftPpm : drift,
                              days < 0 ? ShowLog::defaultRetentionDays : days);
        connect(m_tclog, &TimecodeLogWindow::settingsEdited, this, &AppContext::setWatchSettings);
        showLogStatus();
    }
    return *m_tclog;
}

BigTimecodeWindow& AppContext::bigTimecode() {
    if (!m_bigtc) {
        m_bigtc = new BigTimecodeWindow(*m_watch);
        addMenuBar(m_bigtc);
    }
    return *m_bigtc;
}

RemoteControlDialog& AppContext::remoteControl() {
    if (!m_remoteDlg) {
        m_remoteDlg = new RemoteControlDialog;
        m_remoteDlg->showSettings(m_remote);
        connect(m_remoteDlg, &RemoteControlDialog::applyRequested, this,
                &AppContext::setRemoteSettings);
        showRemoteState();
    }
    return *m_remoteDlg;
}

void AppContext::setRemoteSettings(const RemoteSettings& s) {
    // The same settings again leave a running server and its subscribers alone; a server that
    // could not start tries once more.
    const bool same = s.enabled == m_remote.enabled && s.port == m_remote.port &&
                      s.bind == m_remote.bind && s.allow == m_remote.allow &&
                      s.allowControl == m_remote.allowControl;
    m_remote = s;
    remoteprefs::save(prefs, s);
    if (!same || (s.enabled && !m_osc->running())) applyRemoteSettings();
    if (m_remoteDlg) m_remoteDlg->showSettings(m_remote);
}

void AppContext::applyRemoteSettings() {
    m_osc->stop();
    m_remoteError.clear();
    QString error;
    // The configuration items' captions for the remote control's answers, read once, when it
    // is first turned on rather than at every start; a missing file is reported by the
    // configuration window, which reads it too.
    if (m_remote.enabled && !m_oscDefinitionsRead) {
        m_oscDefinitionsRead = true;
        DefinitionFile definitions;
        if (definitions.load(std::filesystem::path(definitionPath.toStdU16String())) ==
            DefinitionFile::Status::loaded)
            m_osc->setDefinitions(&definitions);
    }
    if (m_remote.enabled && !m_osc->start(m_remote, &error))
        m_remoteError = error.isEmpty() ? QStringLiteral("the server did not start.") : error;
    showRemoteState();
}

// The main window's key and the dialog follow the server: where it listens or why not, its
// subscribers and what it dropped.
void AppContext::showRemoteState() {
    const auto subscribers = m_osc->subscribers();
    const int clients = static_cast<int>(subscribers.size());
    const QString where = QStringLiteral("%1 port %2").arg(m_remote.bind).arg(m_osc->port());
    if (m_main) {
        if (!m_remoteError.isEmpty())
            m_main->setRemoteState(Main::RemoteState::failed, 0,
                                   QStringLiteral("Remote control could not start: ") +
                                       m_remoteError);
        else if (m_osc->running())
            m_main->setRemoteState(Main::RemoteState::listening, clients,
                                   QStringLiteral("Remote control (OSC) listening on ") + where);
        else
            m_main->setRemoteState(Main::RemoteState::off, 0, QString());
    }
    if (!m_remoteDlg) return;
    if (!m_remoteError.isEmpty())
        m_remoteDlg->showFailure(m_remoteError);
    else if (m_osc->running())
        m_remoteDlg->showListening(where);
    else
        m_remoteDlg->showStopped();
    std::vector<RemoteControlDialog::Subscriber> list;
    for (const auto& sub : subscribers)
        list.push_back({sub.address, sub.port, sub.expiresMs});
    m_remoteDlg->showSubscribers(list);
    showRemoteDropped();
}

void AppContext::showRemoteDropped() {
    if (!m_remoteDlg) return;
    const OscServer::Dropped d = m_osc->dropped();
    m_remoteDlg->showDropped({d.notAllowed, d.rateLimited, d.oversized, d.malformed, d.refused});
}

// The watch's thresholds and the log's retention from rx-9.ini; a value not there, or out of
// range, keeps the default.
void AppContext::applyWatchSettings() {
    watch::Settings s;
    const int stop = prefs.getint(stopMsKey);
    if (stop > 0 && stop <= 60000) s.stopNs = std::int64_t{stop} * 1'000'000;
    const int drift = prefs.getint(driftPpmKey);
    if (drift > 0 && drift <= 100000) s.driftThresholdPpm = drift;
    m_watch->setSettings(s);
    const int days = prefs.getint(logDaysKey);
    m_showLog->setRetentionDays(days >= 0 && days <= 3650 ? days : ShowLog::defaultRetentionDays);
}

void AppContext::setWatchSettings(int stopMs, int driftPpm, int keepDays) {
    prefs.putconfig(stopMsKey, stopMs);
    prefs.putconfig(driftPpmKey, driftPpm);
    prefs.putconfig(logDaysKey, keepDays);
    applyWatchSettings();
    m_showLog->removeOld(QDate::currentDate());
}

void AppContext::setShowLogFolder(const QString& folder) {
    m_showLog->setFolder(folder);
    showLogStatus();
}

void AppContext::showLogStatus() {
    if (!m_tclog) return;
    if (!m_logProblem.isEmpty())
        m_tclog->setLogStatus(m_logProblem, true);
    else if (m_showLog->folder().isEmpty())
        m_tclog->setLogStatus(QStringLiteral("The show log is off."), false);
    else
        m_tclog->setLogStatus(
            QStringLiteral("Show log: %1 (a file per day, kept %2)")
                .arg(QDir::toNativeSeparators(m_showLog->fileFor(QDate::currentDate())),
                     m_showLog->retentionDays() == 0
                         ? QStringLiteral("always")
                         : QStringLiteral("%1 days").arg(m_showLog->retentionDays())),
            false);
}

// Menu commands.

void AppContext::FileQuit() {
    quit();
}
void AppContext::FileSaveSetup() {
    m_setupCommands->saveUnitSetup();
}
void AppContext::FileLoadSetup() {
    m_setupCommands->loadUnitSetup();
}
void AppContext::FileCompareSetup() {
    m_setupCommands->compareWithUnit();
}
void AppContext::FileRemoteControl() {
    RemoteControlDialog& d = remoteControl();
    // Opened again, it shows the settings in force, not what was typed and left unapplied.
    if (!d.isVisible()) d.showSettings(m_remote);
    d.show();
    d.raise();
    d.activateWindow();
}
void AppContext::HelpManuals() {
    openpdffile();
}
void AppContext::HelpGuide() {
    GuideWindow& w = guide();
    w.show();
    w.raise();
    w.activateWindow();
}
void AppContext::RefreshRevision() {
    m_unit->requestRevision();
}
void AppContext::ViewMidi() {
    midiio& w = midi();
    w.setvisible(true);
    w.raise();
    w.activateWindow();
}
void AppContext::RefreshUpdateConfig() {
    main().rqallconfig();
}
void AppContext::ViewConfiguration() {
    main().Showconfig();
}
void AppContext::ViewFirmwareupdate() {
    softwarew& w = info();
    if (!w.isVisible()) placeOverMain(w);
    w.toggleFromMenu();
}
void AppContext::TestGPOout() {
    info().testOut();
}
void AppContext::ViewFlash() {
    launcher().show();
}
void AppContext::ViewGPO() {
    showGpo();
}
void AppContext::ViewTimecodeLog() {
    TimecodeLogWindow& w = timecodeLog();
    w.show();
    w.raise();
    w.activateWindow();
}
void AppContext::ViewBigTimecode() {
    BigTimecodeWindow& w = bigTimecode();
    w.show();
    w.raise();
    w.activateWindow();
}

// The unit information window opened from the menu hangs from the main window as a sheet
// does: on macOS it is one; elsewhere it is a window of the main window, which the window
// system keeps above it, centred over it just below its title.
void AppContext::placeOverMain(QWidget& w) {
    Main& m = main();
    if (w.parentWidget() != &m) {
        Qt::WindowFlags flags = w.windowFlags();
#ifdef Q_OS_MACOS
        flags |= Qt::Sheet;
#endif
        w.setParent(&m, flags);
    }
#ifndef Q_OS_MACOS
    const QRect frame = m.frameGeometry();
    const QSize size = w.frameGeometry().size();
    w.move(frame.x() + (frame.width() - size.width()) / 2, m.geometry().top());
#endif
}

// The main window's links.

void AppContext::midiStart() {
    // The monitor lists what arrives from the first block on.
    midi();
    m_link->start();
}
void AppContext::midiSetvisible(bool visible) {
    midi().setvisible(visible);
}
void AppContext::midiTogvisible() {
    midi().togvisible();
}
bool AppContext::midiPortsOpen() const {
    return m_link->inputOpen() && m_link->outputOpen();
}
bool AppContext::midiPortLost() const {
    return m_link->state(true) == MidiLink::PortState::Lost ||
           m_link->state(false) == MidiLink::PortState::Lost;
}
void AppContext::configRqconfig() {
    configw().Rqconfig();
}
void AppContext::configSetSumode(int mode) {
    configw().setSumode(mode);
}
void AppContext::configUpdlit() {
    configw().updlit();
}
void AppContext::configShowSheet(QWidget*) {
    Configw& w = configw();
    w.show();
    w.raise();
    w.activateWindow();
}
void AppContext::showGpo() {
    gpow& w = gpo();
    w.show();
    w.raise();
    w.activateWindow();
}

// The launcher's and the unit information window's links.

bool AppContext::outputOpen() const {
    return m_link->outputOpen();
}
void AppContext::setFupdate(bool on) {
    m_link->fupdate = on;
}
void AppContext::showAndHideMain() {
    // The start-up creates the unit information and GPO windows, then opens the main window,
    // which starts the link.
    startup::mark("launcher's show handling");
    // Old logs go by the retention the preferences hold, not by the default; once the launcher
    // is on screen.
    m_showLog->removeOld(QDate::currentDate());
    startup::mark("old show logs removed");
    info();
    gpo();
    Main& m = main();
    startup::mark("other windows built");
    m.show();
    m.hide();
    startup::mark("main window opened, ports open");
}
void AppContext::hideOtherWindows() {
    midi().setvisible(false);
    info().hide();
    gpo().hide();
}
void AppContext::showAndHideUnitInfo() {
    softwarew& w = info();
    w.show();
    w.hide();
}
void AppContext::showMain() {
    Main& m = main();
    m.show();
    m.raise();
    m.activateWindow();
}
void AppContext::Midiclose() {
    m_link->Midiclose();
}
void AppContext::quit() {
    QCoreApplication::quit();
}

// The GPO editor's links.

std::optional<QString> AppContext::keypad(const QString& start, bool clr2hours) {
    keybd& k = keypad();
    if (clr2hours)
        k.Clr2hours();
    else
        k.poz()->setcaption(start);
    if (!k.showModal()) return std::nullopt;
    return k.poz()->caption();
}
QString AppContext::mtcdispCaption() const {
    return m_main ? m_main->mtcdisp()->caption() : QStringLiteral("00:00:00:00");
}
QString AppContext::lastlocate() const {
    return m_main ? m_main->lastlocate() : QStringLiteral("00:00:00:00");
}
void AppContext::setLastlocate(const QString& tc) {
    main().setLastlocate(tc);
}
bool AppContext::midiOutputOpen() const {
    return outputOpen();
}

// The MIDI window's links.

void AppContext::setmidiok(bool ok) {
    if (m_main) m_main->setmidiok(ok);
}
void AppContext::setmidilost() {
    if (m_main) m_main->setmidilost();
}
void AppContext::setunitsilent(bool silent) {
    if (m_main) m_main->setunitsilent(silent);
}
bool AppContext::gpoVisible() const {
    return m_gpo && m_gpo->isVisible();
}
QString AppContext::getstring(const QString& key) {
    return prefs.getstring(key);
}
void AppContext::putstring(const QString& key, const QString& value) {
    prefs.putstring(key, value);
}
