// The application-wide context: owns the protocol module, the preferences and every window,
// creates each window at its first use, and wires them to one another.
#include "app/appcontext.h"

#include "app/guidewindow.h"
#include "app/manuals.h"
#include "app/windowmenubar.h"
#include "configedit/configw.h"
#include "controls/qvpoz.h"
#include "gpo/gpow.h"
#include "midi/midiio.h"
#include "midi/midilink.h"
#include "midi/midiservice.h"
#include "panel/keybd.h"
#include "panel/mainwindow.h"
#include "setup/setupcommands.h"
#include "setup/setuptransfer.h"
#include "unitinfo/flash.h"
#include "unitinfo/softwarew.h"
#include "utils/dialogs.h"

#include <QAction>
#include <QApplication>

AppContext::AppContext(std::unique_ptr<MidiService> service, const QString& prefsFolder,
                       const QString& definitionPath_, QObject* parent)
    : QObject(parent), prefs(prefsFolder), sr(receivers), definitionPath(definitionPath_) {
    // The link exists with the context: ports open, poll and reconnect without any window.
    m_link = std::make_unique<MidiLink>(std::move(service), *this, this);
    m_link->setProtocol(&protocolLink);
    // The main window's generator-reset time comes only on request: ask when the unit answers.
    m_link->setAskGenrst(true);
    receivers.out = m_link.get();
    receivers.config = this;
    receivers.messages = this;
    m_setupTransfer = std::make_unique<SetupTransfer>(sr);
    m_setupCommands = std::make_unique<SetupCommands>(*m_setupTransfer, definitionPath);
    receivers.setup = m_setupTransfer.get();
    m_setupCommands->setOutputCheck([this] { return outputOpen(); });
}

AppContext::~AppContext() {
    // Windows first (the configuration window belongs to the main window), then the rest.
    delete m_guide;
    delete m_launcher;
    delete m_info;
    delete m_gpo;
    delete m_main;
    delete m_midi;
    delete m_keypad;
    m_link.reset();
}

void AppContext::start() {
    m_menus = std::make_unique<MenuBar1>(*this);
    prefs.initconfig(QStringLiteral("rx-9"));
#ifdef Q_OS_MACOS
    m_menus->createBar(nullptr); // one bar for the whole application
#endif
    // The launcher goes on screen first; its show handling then creates the other windows
    // and opens the ports (showAndHideMain).
    launcher().show();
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
        m_main = new Main(sr, keypad(), *this);
        receivers.main = m_main;
        addMenuBar(m_main);
    }
    return *m_main;
}

midiio& AppContext::midi() {
    if (!m_midi) {
        m_midi = new midiio(*m_link);
        receivers.monitor = m_midi;
        addMenuBar(m_midi);
    }
    return *m_midi;
}

Configw& AppContext::configw() {
    if (!m_configw) {
        m_configw = new Configw(sr, prefs, definitionPath, &main());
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
        m_gpo = new gpow(*this, sr);
        receivers.gpo = m_gpo;
        addMenuBar(m_gpo);
    }
    return *m_gpo;
}

softwarew& AppContext::info() {
    if (!m_info) {
        m_info = new softwarew(sr, *this);
        receivers.unitInfo = m_info;
        addMenuBar(m_info);
    }
    return *m_info;
}

flash& AppContext::launcher() {
    if (!m_launcher) {
        m_launcher = new flash(sr, *this);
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
    sr.cmd7e(0x11);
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
    // The monitor exists before the first data can arrive, so the decoders find it.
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
    // Every window exists before the ports open and the first MIDI data can arrive, so the
    // decoders always find their receivers.
    info();
    gpo();
    Main& m = main();
    m.show();
    m.hide();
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

void AppContext::Updconf() {
    configw().Updconf();
}

void AppContext::msgBox(const std::string& text) {
    dialogs::message(QString::fromStdString(text));
}
