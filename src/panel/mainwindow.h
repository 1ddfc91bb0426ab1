// The main window Main: mirrors the unit's front panel and drives its keys, locate, generator
// reset time and user configuration.
#pragma once

#include "protocol/replies.h"

#include <QMainWindow>
#include <QString>

#include <array>
#include <cstdint>

class QComboBox;
class QLabel;
class QMouseEvent;
class QPushButton;
class keybd;
class UnitConfiguration;
class UnitModel;
class qvkey;
class qvled;
class qvpoz;
class MainHost;

class Main : public QMainWindow {
    Q_OBJECT
public:
    Main(UnitModel& unit, keybd& keypad, MainHost& host, QWidget* parent = nullptr);
    ~Main() override;

    // The open handler: LED colours, the position displays, the MIDI key and port window,
    // the protocol's assembly buffer and the title. Runs once, at the first show at the latest.
    void open();
    bool isOpened() const { return m_opened; }

    // What the unit reported, as the unit model's events bring it.
    void Setled(const FrontPanel& panel);
    void UpdGenrst(const GeneratorReset& reset);
    // The status group from the configuration items 0, 1 and 11.
    void Updconfig(const UnitConfiguration& config);
    // MIDI time code rate code: 0 = 24, 1 = 25, 2 = 30 drop-frame, 3 = 30 frames per second.
    void Dispstd(int standard);
    void setMtcdispCaption(const std::string& text);
    void setMpozCaption(const std::string& text);
    std::string mpozCaption() const;

    void setmidiok(bool ok);
    // A remembered port or the MIDI service is gone and awaited: the MIDI key says so.
    void setmidilost();
    // The notice that the unit has stopped answering, shown apart from the unit's display.
    void setunitsilent(bool silent);
    // Whether the simulated unit is open: while it is, the title and a notice beside the MIDI
    // key say so, so that the simulator is never taken for the unit.
    void setSimulated(bool on);
    bool simulated() const { return m_simulated; }
    void rqallconfig();
    void Showconfig();
    // The Timecode Log key: lit red while an error in the time code has not been looked at.
    void setWatchAlert(bool lit);
    // The remote-control key: hidden while remote control is off; dark while it listens
    // without clients, green with the number of clients, red when it could not start.
    enum class RemoteState { off, listening, failed };
    void setRemoteState(RemoteState state, int clients, const QString& detail);

    // Handlers of the controls; the two mouse handlers return false (press not consumed).
    bool key1_MouseDown(int k, int x, int y, bool contextual);
    bool kgenrst_MouseDown(int x, int y);
    void userconfig_Change();
    void kgpio_Action();
    void showmidi_action();

    // A secondary-button press, or a primary press with Control (Command-less Control on
    // macOS, which Qt reports as Meta).
    static bool isContextualClick(const QMouseEvent& event);
    static QString versionTitle(int major, int minor, int build);
    // The notice's text, also the end of the title while the simulated unit is open.
    static QString simulatedText();
    static QString modeName(int m);

    // State shared with the GPO editor and read by tests.
    const QString& lastlocate() const { return m_lastlocate; }
    void setLastlocate(const QString& tc) { m_lastlocate = tc; }
    const QString& genrst() const { return m_genrst; }
    std::int32_t configtout() const { return m_configtout; }
    std::int32_t tcstd() const { return m_tcstd; }
    std::uint8_t dispnumb() const { return m_dispnumb; }

    // Controls.
    QWidget* panel() const { return m_panel; }
    qvpoz* mtcdisp() const { return m_mtcdisp; }
    qvpoz* mpoz() const { return m_mpoz; }
    qvled* displed(int i) const { return m_displed.at(i); }
    qvled* stdled(int i) const { return m_stdled.at(i); }
    QPushButton* key1(int i) const { return m_key1.at(i); }
    QLabel* mtcstd() const { return m_mtcstd; }
    QLabel* disp() const { return m_disp; }
    qvkey* showmidi() const { return m_showmidi; }
    QPushButton* kgpio() const { return m_kgpio; }
    QComboBox* userconfig() const { return m_userconfig; }
    QLabel* sourcelable() const { return m_sourcelable; }
    QLabel* reference() const { return m_reference; }
    QLabel* Selected() const { return m_Selected; }
    QLabel* rtcfit() const { return m_rtcfit; }
    QLabel* kgenrst() const { return m_kgenrst; }
    QLabel* noreply() const { return m_noreply; }
    QLabel* simulatedNotice() const { return m_simulatedNotice; }
    qvkey* tclog() const { return m_tclog; }
    qvkey* remote() const { return m_remote; }

signals:
    // The Timecode Log key was pressed.
    void watchAlertClicked();
    // The remote-control key was pressed.
    void remoteClicked();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void buildDisplay();
    void buildKeys();
    void buildStatus();
    // Shows the keypad with text; returns the accepted text, or a null string on Abort.
    QString editOnKeypad(const QString& text);
    void updateTitle();

    UnitModel& m_unit;
    keybd& m_keypad;
    MainHost& m_host;
    bool m_opened = false;
    bool m_settingFromUnit = false;
    bool m_simulated = false;

    QString m_lastlocate = QStringLiteral("00:00:00:00");
    std::int32_t m_configtout = 0;
    std::int32_t m_tcstd = 1;
    std::uint8_t m_dispnumb = 255;
    // Whether the last front-panel data reported a real-time clock; none has come yet: false.
    bool m_rtcFitted = false;
    QString m_genrst = QStringLiteral("01:00:00:00");

    QWidget* m_panel;
    qvpoz* m_mtcdisp = nullptr;
    qvpoz* m_mpoz = nullptr;
    std::array<qvled*, 4> m_displed{};
    std::array<qvled*, 4> m_stdled{};
    std::array<QPushButton*, 4> m_key1{};
    QLabel* m_mtcstd = nullptr;
    QLabel* m_disp = nullptr;
    qvkey* m_showmidi = nullptr;
    QPushButton* m_kgpio = nullptr;
    QComboBox* m_userconfig = nullptr;
    QLabel* m_sourcelable = nullptr;
    QLabel* m_reference = nullptr;
    QLabel* m_Selected = nullptr;
    QLabel* m_rtcfit = nullptr;
    QLabel* m_kgenrst = nullptr;
    QLabel* m_noreply = nullptr;
    QLabel* m_simulatedNotice = nullptr;
    qvkey* m_tclog = nullptr;
    qvkey* m_remote = nullptr;
};
