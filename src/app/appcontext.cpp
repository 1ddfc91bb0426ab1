// The application-wide context: owns the protocol module, the preferences and every window,
// creates each window at its first use, and wires them to one another.
#include "app/appcontext.h"

#include "app/manuals.h"
#include "configedit/configw.h"
#include "controls/qvpoz.h"
#include "gpo/gpow.h"
#include "midi/midiio.h"
#include "midi/midilink.h"
#include "midi/midiservice.h"
#include "panel/keybd.h"
#include "panel/mainwindow.h"
#include "unitinfo/flash.h"
#include "unitinfo/softwarew.h"
#include "utils/dialogs.h"

#include <QApplication>
#include <QMenuBar>

AppContext::AppContext(std::unique_ptr<MidiService> service, const QString& prefsFolder,
                       const QString& definitionPath_, QObject* parent)
    : QObject(parent), prefs(prefsFolder), sr(receivers), definitionPath(definitionPath_) {
    // The link exists with the context: ports open, poll and reconnect without any window.
    m_link = std::make_unique<MidiLink>(std::move(service), *this, this);
    m_link->setProtocol(&protocolLink);
    receivers.out = m_link.get();
    receivers.config = this;
    receivers.messages = this;
}

AppContext::~AppContext() {
    // Windows first (the configuration window belongs to the main window), then the rest.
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
    // Every window exists before the first MIDI data can arrive, so the decoders always find
    // their receivers; the launcher then shows itself alone.
    info();
    gpo();
    launcher().show();
}

keybd& AppContext::keypad() {
    if (!m_keypad) m_keypad = new keybd(&prefs);
    return *m_keypad;
}

Main& AppContext::main() {
    if (!m_main) {
        m_main = new Main(sr, keypad(), *this);
        receivers.main = m_main;
#ifndef Q_OS_MACOS
        // The menu bar sits above the main window's designed client area.
        QMenuBar* bar = m_menus ? m_menus->createBar(m_main) : nullptr;
        if (bar) {
            m_main->setMenuBar(bar);
            m_main->resize(899, 164 + bar->sizeHint().height());
        }
#endif
        if (m_menus) m_menus->addShortcutsTo(m_main);
    }
    return *m_main;
}

midiio& AppContext::midi() {
    if (!m_midi) {
        m_midi = new midiio(*m_link);
        receivers.monitor = m_midi;
        if (m_menus) m_menus->addShortcutsTo(m_midi);
    }
    return *m_midi;
}

Configw& AppContext::configw() {
    if (!m_configw) {
        m_configw = new Configw(sr, prefs, definitionPath, &main());
        if (m_menus) m_menus->addShortcutsTo(m_configw);
    }
    return *m_configw;
}

gpow& AppContext::gpo() {
    if (!m_gpo) {
        m_gpo = new gpow(*this, sr);
        receivers.gpo = m_gpo;
        if (m_menus) m_menus->addShortcutsTo(m_gpo);
    }
    return *m_gpo;
}

softwarew& AppContext::info() {
    if (!m_info) {
        m_info = new softwarew(sr, *this);
        receivers.unitInfo = m_info;
        if (m_menus) m_menus->addShortcutsTo(m_info);
    }
    return *m_info;
}

flash& AppContext::launcher() {
    if (!m_launcher) {
        m_launcher = new flash(sr, *this);
        if (m_menus) m_menus->addShortcutsTo(m_launcher);
    }
    return *m_launcher;
}

// Menu commands.

void AppContext::FileQuit() {
    quit();
}
void AppContext::HelpManuals() {
    openpdffile();
}
void AppContext::RefreshRevision() {
    sr.cmd7e(0x11);
}
void AppContext::ViewMidi() {
    midi().setvisible(true);
}
void AppContext::RefreshUpdateConfig() {
    main().rqallconfig();
}
void AppContext::ViewConfiguration() {
    main().Showconfig();
}
void AppContext::ViewFirmwareupdate() {
    info().toggleFromMenu();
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
