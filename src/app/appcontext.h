// The application-wide context: owns the preferences, the MIDI link, the unit model and every
// window, creates each window at its first use, and connects the windows to the unit model.
#pragma once

#include "app/menubar1.h"
#include "gpo/gpohost.h"
#include "midi/midilinks.h"
#include "panel/mainhost.h"
#include "remote/remotesettings.h"
#include "unitinfo/unitinfohost.h"

#include "settings/config.h"

#include <QObject>
#include <QString>
#include <QTimer>

#include <memory>

class Configw;
class GuideWindow;
class SetupCommands;
class SetupTransfer;
class flash;
class gpow;
class keybd;
class Main;
class MidiLink;
class MidiService;
class midiio;
class softwarew;
class UnitModel;
class OscServer;
class RemoteControlDialog;

class BigTimecodeWindow;
class ShowLog;
class TimecodeLogWindow;
class TimecodeWatcher;

class AppContext : public QObject,
                   public MenuCommands,
                   public MainHost,
                   public LauncherHost,
                   public GpoHost,
                   public MidiHost,
                   public MidiPreferences {
    Q_OBJECT
public:
    // prefsFolder holds rx-9.ini; definitionPath is the RX-9.qvf to read.
    AppContext(std::unique_ptr<MidiService> service, const QString& prefsFolder,
               const QString& definitionPath, QObject* parent = nullptr);
    ~AppContext() override;

    // The start-up order: menu bar, preferences under "rx-9", then the launcher as the first
    // window (which brings up the main window and hides the others).
    void start();

    // The windows, each created at its first use.
    Main& main();
    midiio& midi();
    Configw& configw();
    gpow& gpo();
    softwarew& info();
    flash& launcher();
    keybd& keypad();
    GuideWindow& guide();
    TimecodeLogWindow& timecodeLog();
    BigTimecodeWindow& bigTimecode();
    bool hasConfigw() const { return m_configw != nullptr; }
    bool hasTimecodeLog() const { return m_tclog != nullptr; }
    bool hasBigTimecode() const { return m_bigtc != nullptr; }
    // File → Remote Control…, created at its first use.
    RemoteControlDialog& remoteControl();
    bool hasRemoteControl() const { return m_remoteDlg != nullptr; }

    MidiLink& link() { return *m_link; }
    UnitModel& unit() { return *m_unit; }
    config& preferences() { return prefs; }
    MenuBar1& menus() { return *m_menus; }
    // The timecode watch, fed by the unit model from the start, and its show log.
    TimecodeWatcher& watcher() { return *m_watch; }
    ShowLog& showLog() { return *m_showLog; }
    // Remote control over OSC: the server over the unit model, started at start() when
    // rx-9.ini turns it on, and the settings it runs with.
    OscServer& remoteServer() { return *m_osc; }
    const RemoteSettings& remoteSettings() const { return m_remote; }
    // Stores the settings in rx-9.ini and restarts the server with them (or stops it).
    void setRemoteSettings(const RemoteSettings& s);
    // Where the show log's daily files go; without a folder (as in tests) nothing is written.
    // Set before start(), which removes the logs older than the retention rx-9.ini gives.
    void setShowLogFolder(const QString& folder);
    // Stores the watch's thresholds and the log's retention in rx-9.ini and applies them:
    // stopMs 0 is four frame periods, keepDays 0 keeps every log.
    void setWatchSettings(int stopMs, int driftPpm, int keepDays);
    // Saving, restoring and comparing the unit's setup, for the File menu and the
    // configuration window.
    SetupCommands& setupCommands() { return *m_setupCommands; }
    SetupTransfer& setupTransfer() { return *m_setupTransfer; }

    // MenuCommands
    void FileQuit() override;
    void FileSaveSetup() override;
    void FileLoadSetup() override;
    void FileCompareSetup() override;
    void FileRemoteControl() override;
    void HelpManuals() override;
    void HelpGuide() override;
    void RefreshRevision() override;
    void ViewMidi() override;
    void RefreshUpdateConfig() override;
    void ViewConfiguration() override;
    void ViewFirmwareupdate() override;
    void TestGPOout() override;
    void ViewFlash() override;
    void ViewGPO() override;
    void ViewTimecodeLog() override;
    void ViewBigTimecode() override;

    // MainHost
    void midiStart() override;
    void midiSetvisible(bool visible) override;
    void midiTogvisible() override;
    bool midiPortsOpen() const override;
    bool midiPortLost() const override;
    void configRqconfig() override;
    void configSetSumode(int mode) override;
    void configUpdlit() override;
    void configShowSheet(QWidget* over) override;
    void showGpo() override;

    // LauncherHost
    bool outputOpen() const override;
    void setFupdate(bool on) override;
    void showAndHideMain() override;
    void hideOtherWindows() override;
    void showAndHideUnitInfo() override;
    void showMain() override;
    void Midiclose() override;
    void quit() override;

    // GpoHost
    std::optional<QString> keypad(const QString& start, bool clr2hours) override;
    QString mtcdispCaption() const override;
    QString lastlocate() const override;
    void setLastlocate(const QString& tc) override;
    bool midiOutputOpen() const override;

    // MidiHost
    void setmidiok(bool ok) override;
    void setmidilost() override;
    void setunitsilent(bool silent) override;
    bool gpoVisible() const override;

    // MidiPreferences
    QString getstring(const QString& key) override;
    void putstring(const QString& key, const QString& value) override;

private:
    void addMenuBar(QWidget* window);
    void applyWatchSettings();
    void showLogStatus();
    void applyRemoteSettings();
    void showRemoteState();
    void showRemoteDropped();
    void placeOverMain(QWidget& w);

    config prefs;
    std::unique_ptr<MidiLink> m_link;
    std::unique_ptr<UnitModel> m_unit;
    QString definitionPath;
    std::unique_ptr<MenuBar1> m_menus;
    std::unique_ptr<SetupTransfer> m_setupTransfer;
    std::unique_ptr<SetupCommands> m_setupCommands;
    std::unique_ptr<TimecodeWatcher> m_watch;
    std::unique_ptr<ShowLog> m_showLog;
    // The show log's problem, while it lasts.
    QString m_logProblem;
    std::unique_ptr<OscServer> m_osc;
    RemoteSettings m_remote;
    bool m_oscDefinitionsRead = false;
    // Why the server could not start, until it runs or is turned off.
    QString m_remoteError;
    RemoteControlDialog* m_remoteDlg = nullptr;
    QTimer m_droppedRefresh;

    keybd* m_keypad = nullptr;
    Main* m_main = nullptr;
    midiio* m_midi = nullptr;
    Configw* m_configw = nullptr;
    gpow* m_gpo = nullptr;
    softwarew* m_info = nullptr;
    flash* m_launcher = nullptr;
    GuideWindow* m_guide = nullptr;
    TimecodeLogWindow* m_tclog = nullptr;
    BigTimecodeWindow* m_bigtc = nullptr;
};
