// The main window Main: layout, the front-panel mirror and the handlers of its controls.
#include "panel/mainwindow.h"

#include "controls/qvkey.h"
#include "controls/qvled.h"
#include "controls/qvpoz.h"
#include "panel/arrowmark.h"
#include "panel/keybd.h"
#include "panel/mainhost.h"
#include "protocol/commands.h"
#include "unit/unitmodel.h"
#include "utils/qvsr.h"
#include "utils/wheelguard.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QGroupBox>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>

#ifndef RX9_VERSION_MAJOR
// These defaults apply only when the build defines no version; the title then reads "RX-9 0v0
// Build:0".
#define RX9_VERSION_MAJOR 0
#endif
#ifndef RX9_VERSION_MINOR
#define RX9_VERSION_MINOR 0
#endif
#ifndef RX9_BUILD_NUMBER
#define RX9_BUILD_NUMBER 0
#endif

namespace {

const QColor layoutLit(128, 255, 128);
const QString zeroTimecode = QStringLiteral("00:00:00:00");

// Vertical centring is always added to the alignment that is passed in.
QLabel* label(QWidget* parent, const QString& text, int left, int top, int width, int height,
              Qt::Alignment align = Qt::AlignLeft, bool bold = false) {
    auto* l = new QLabel(text, parent);
    l->setGeometry(left, top, width, height);
    l->setAlignment(align | Qt::AlignVCenter);
    if (bold) {
        QFont f = l->font();
        f.setBold(true);
        l->setFont(f);
    }
    return l;
}

// A lamp 20 by 12 pixels with corner radius 6, lit in the layout green; its caption colour is set
// by open.
qvled* led(QWidget* parent, int left, int top) {
    auto* l = new qvled(parent);
    l->setGeometry(left, top, 20, 12);
    l->setLitColor(layoutLit);
    l->setrad(6);
    return l;
}

// The caption stays empty until open writes the zero timecode.
qvpoz* positionDisplay(QWidget* parent, int left, int top, int width, int height) {
    auto* p = new qvpoz(parent);
    p->setGeometry(left, top, width, height);
    p->setLitColor(layoutLit);
    p->setTextFont(QStringLiteral("System"));
    return p;
}

} // namespace

Main::Main(UnitModel& unit, keybd& keypad, MainHost& host, QWidget* parent)
    : QMainWindow(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                              Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                              Qt::WindowCloseButtonHint),
      m_unit(unit), m_keypad(keypad), m_host(host), m_panel(new QWidget(this)) {
    setCentralWidget(m_panel);
    // The labels' fixed widths are made for a small interface font; the platform's default
    // can be larger and would clip "Selected:" or the generator reset time.
    QFont small = m_panel->font();
    small.setPixelSize(11);
    m_panel->setFont(small);
    resize(899, 164);
    // The three builders fill in the widget pointers that open, Setled and the handlers use, so
    // they must run before the window is shown.
    buildDisplay();
    buildKeys();
    buildStatus();
}

Main::~Main() = default;

void Main::buildDisplay() {
    QWidget* w = m_panel;
    label(w, QStringLiteral("MTC"), 111, 12, 39, 20, Qt::AlignRight, true);
    m_mtcdisp = positionDisplay(w, 157, 7, 119, 30);
    label(w, QStringLiteral("Std:"), 282, 14, 29, 18, Qt::AlignRight, true);
    m_mtcstd = label(w, QStringLiteral("PAL-25"), 317, 14, 126, 18);

    label(w, QStringLiteral("DISPLAY"), 23, 7, 81, 20, Qt::AlignRight);
    label(w, QStringLiteral("LTC"), 23, 43, 56, 14, Qt::AlignRight);
    label(w, QStringLiteral("USB"), 23, 59, 56, 14, Qt::AlignRight);
    label(w, QStringLiteral("MIDI"), 23, 76, 56, 14, Qt::AlignRight);
    label(w, QStringLiteral("SELECTED"), 10, 91, 69, 14, Qt::AlignRight);
    // m_displed[0..3] sit beside the LTC, USB, MIDI and SELECTED labels; Setled lights lamp i from
    // panel.displayLamp(i).
    constexpr int displedTops[] = {44, 60, 76, 93};
    for (int i = 0; i < 4; ++i)
        m_displed[i] = led(w, 84, displedTops[i]);

    m_mpoz = positionDisplay(w, 116, 44, 321, 61);

    label(w, QStringLiteral("STANDARD"), 448, 6, 83, 20);
    constexpr int stdledTops[] = {44, 60, 76, 92};
    for (int i = 0; i < 4; ++i)
        m_stdled[i] = led(w, 449, stdledTops[i]);
    // The lamps m_stdled[i] sit beside these names and are lit from panel.standardLamp(i).
    const char* const stdNames[] = {"SMPE", "DROP", "25", "24"};
    constexpr int stdNameTops[] = {43, 58, 74, 91};
    for (int i = 0; i < 4; ++i)
        label(w, QString::fromLatin1(stdNames[i]), 475, stdNameTops[i], 34, 14);

    // Setled replaces this text with the mode number and its name.
    m_disp = label(w, QStringLiteral("Display"), 187, 110, 178, 20, Qt::AlignHCenter);

    m_showmidi = new qvkey(w);
    m_showmidi->setGeometry(187, 133, 178, 25);
    m_showmidi->setLitColor(layoutLit);
    m_showmidi->setrad(6);
    m_showmidi->setToolTip(QStringLiteral("Click to select USB Midi I/O"));
    connect(m_showmidi, &qvkey::action, this, &Main::showmidi_action);

    m_kgpio = new QPushButton(QStringLiteral("GPIO"), w);
    m_kgpio->setGeometry(403, 133, 106, 22);
    connect(m_kgpio, &QPushButton::clicked, this, &Main::kgpio_Action);

    label(w, QStringLiteral("RX-9"), 20, 117, 52, 27, Qt::AlignLeft, true);

    // In the row of keys, between the unit's name and the MIDI key: dark until the time code
    // has an error, then red until the Timecode Log is opened.
    m_tclog = new qvkey(w);
    m_tclog->setGeometry(92, 133, 88, 25);
    m_tclog->setrad(6);
    m_tclog->setcaption(QStringLiteral("TC Log"));
    // Red is the key's lit colour; setWatchAlert switches it on and off.
    m_tclog->Setcolor(QColor(255, 0, 0));
    m_tclog->setToolTip(QStringLiteral("Timecode Log: red after an error in the time code, until "
                                       "the log is opened"));
    connect(m_tclog, &qvkey::action, this, &Main::watchAlertClicked);

    // Above the keys, right of the standard's lamps: shown only while remote control is on.
    m_remote = new qvkey(w);
    m_remote->setGeometry(560, 6, 120, 22);
    m_remote->setrad(6);
    // Stays hidden until setRemoteState is called with a state other than off.
    m_remote->hide();
    connect(m_remote, &qvkey::action, this, &Main::remoteClicked);

    // The panel's own notice, in the free strip under the keys: a framed dark-red text on a
    // pale ground, in the window's font, so it cannot be read as the unit's lit display.
    m_noreply = label(w, QStringLiteral("No reply from the unit"), 520, 134, 185, 22,
                      Qt::AlignHCenter, true);
    m_noreply->setStyleSheet(QStringLiteral(
        "QLabel { color: #a00000; background: #fff4d6; border: 1px solid #a00000; }"));
    m_noreply->hide();

    // Above the GPIO key, at the right of the MIDI key's row: the panel's own notice that the
    // simulated unit, not the unit, is open.
    m_simulatedNotice = label(w, simulatedText(), 403, 110, 106, 20, Qt::AlignHCenter, true);
    m_simulatedNotice->setStyleSheet(QStringLiteral(
        "QLabel { color: #00307a; background: #dde9ff; border: 1px solid #00307a; }"));
    m_simulatedNotice->setToolTip(
        QStringLiteral("The simulated RX-9 inside the panel is open, not a unit on a MIDI port"));
    m_simulatedNotice->hide();
}

void Main::buildKeys() {
    QWidget* w = m_panel;
    struct KeyPlace {
        int left, top, width, height;
        const char* tip;
    };
    // Index k is the front-panel key passed to key1_MouseDown. Index 0, at the right, locates on a
    // contextual click; index 1, at the left, opens the configuration; 2 and 3 are the upper and
    // lower keys.
    static constexpr KeyPlace keys[] = {
        {655, 44, 20, 56, "Right Click to Locate"},
        {538, 43, 20, 56, "Right Click to Access Menu"},
        {577, 43, 57, 16, nullptr},
        {577, 81, 57, 18, nullptr},
    };
    for (int i = 0; i < 4; ++i) {
        auto* b = new QPushButton(w);
        b->setGeometry(keys[i].left, keys[i].top, keys[i].width, keys[i].height);
        if (keys[i].tip) b->setToolTip(QString::fromLatin1(keys[i].tip));
        // Presses are handled in eventFilter rather than through clicked, so the button and
        // modifiers are known.
        b->installEventFilter(this);
        m_key1[i] = b;
    }

    using D = ArrowMark::Direction;
    (new ArrowMark(D::Left, w))->setGeometry(525, 63, 10, 10);
    (new ArrowMark(D::Up, w))->setGeometry(601, 33, 10, 10);
    (new ArrowMark(D::Right, w))->setGeometry(678, 65, 10, 10);
    (new ArrowMark(D::Down, w))->setGeometry(601, 103, 10, 11);
    (new ArrowMark(D::Right, w))->setGeometry(660, 105, 10, 10);
    // A small dark square drawn with a style sheet.
    auto* square = new QLabel(w);
    square->setGeometry(544, 103, 8, 8);
    square->setStyleSheet(
        QStringLiteral("background-color: rgb(76, 76, 76); border: 1px solid black;"));

    auto* hint =
        label(w, QStringLiteral("Menu - Right Click - Locate"), 538, 127, 140, 8, Qt::AlignHCenter);
    QFont f = hint->font();
    f.setPixelSize(8);
    hint->setFont(f);
}

void Main::buildStatus() {
    // The group's children are placed by their window coordinates less the group's origin.
    auto* group = new QGroupBox(QStringLiteral("Status"), m_panel);
    // With this origin, the combo box at window point (726,20) lands at (15,20) inside the group.
    const QPoint origin(711, 0);
    group->setGeometry(origin.x(), origin.y(), 167, 158);
    auto at = [&](QWidget* c, int left, int top, int width, int height) {
        c->setGeometry(left - origin.x(), top - origin.y(), width, height);
    };

    m_userconfig = new QComboBox(group);
    at(m_userconfig, 726, 20, 134, 20);
    m_userconfig->addItems({QStringLiteral("Config 1"), QStringLiteral("Config 2"),
                            QStringLiteral("Config 3"), QStringLiteral("Config 4")});
    m_userconfig->setCurrentIndex(0);
    m_userconfig->setToolTip(QStringLiteral("Select Config 1-4"));
    // Every change switches the unit's active configuration: a wheel passing over must not.
    WheelGuard::install(m_userconfig);
    // m_settingFromUnit is true only while Setled mirrors the unit's choice, so that change is not
    // sent back to the unit.
    connect(m_userconfig, &QComboBox::currentIndexChanged, this, [this] {
        if (!m_settingFromUnit) userconfig_Change();
    });

    const char* const captions[] = {"Source:", "Ref:", "Selected:", "RTC:", "Gen Rst:"};
    constexpr int tops[] = {56, 76, 96, 116, 136};
    for (int i = 0; i < 5; ++i) {
        auto* l =
            label(group, QString::fromLatin1(captions[i]), 0, 0, 60, 18, Qt::AlignRight, true);
        // Each caption is placed at window x 720, that is x 9 in the group.
        at(l, 720, tops[i], 60, 18);
    }
    const QString unknown = QStringLiteral("Unknown");
    m_sourcelable = label(group, unknown, 0, 0, 65, 18);
    at(m_sourcelable, 795, 56, 65, 18);
    m_reference = label(group, unknown, 0, 0, 65, 18);
    at(m_reference, 795, 76, 65, 18);
    m_Selected = label(group, unknown, 0, 0, 65, 18);
    at(m_Selected, 794, 96, 65, 18);
    m_rtcfit = label(group, unknown, 0, 0, 65, 18);
    at(m_rtcfit, 794, 116, 65, 18);
    m_kgenrst = label(group, unknown, 0, 0, 65, 18, Qt::AlignHCenter);
    at(m_kgenrst, 794, 136, 65, 18);
    // A press on the reset time opens the keypad through eventFilter.
    m_kgenrst->installEventFilter(this);
}

void Main::open() {
    // showEvent calls this on every show, but the lamps and MIDI start run only the first time.
    if (m_opened) return;
    m_opened = true;
    for (auto* l : m_displed)
        l->setcolor(QStringLiteral("yellow"));
    for (auto* l : m_stdled)
        l->setcolor(QStringLiteral("yellow"));
    for (auto* p : {m_mpoz, m_mtcdisp}) {
        p->setcaption(zeroTimecode);
        p->setlit(true);
    }
    m_showmidi->Setcolor(QColor(255, 0, 0));
    m_showmidi->setlit(true);
    m_showmidi->setcaption(QStringLiteral("Midi Not Enabled"));
    m_host.midiStart();
    // The key starts as "Midi Not Enabled" before the protocol starts. After init, a lost port
    // takes priority over whether the ports are open.
    setmidiok(false);
    m_unit.protocol().init();
    if (m_host.midiPortLost())
        setmidilost();
    else
        setmidiok(m_host.midiPortsOpen());
    updateTitle();
}

void Main::updateTitle() {
    QString title = versionTitle(RX9_VERSION_MAJOR, RX9_VERSION_MINOR, RX9_BUILD_NUMBER);
    // With the simulated unit, the title reads, for example, "RX-9 1v2 Build:3 — Simulated unit".
    if (m_simulated) title += QStringLiteral(" \u2014 ") + simulatedText();
    setWindowTitle(title);
}

QString Main::simulatedText() {
    return QStringLiteral("Simulated unit");
}

void Main::setSimulated(bool on) {
    m_simulated = on;
    m_simulatedNotice->setVisible(on);
    // Before the open handler the title is still the window's own; it is set there.
    if (m_opened) updateTitle();
}

QString Main::versionTitle(int major, int minor, int build) {
    return QStringLiteral("RX-9 %1v%2 Build:%3").arg(major).arg(minor).arg(build);
}

QString Main::modeName(int m) {
    // The name comes from FrontPanel as Latin-1 text.
    return QString::fromLatin1(FrontPanel::modeName(m));
}

void Main::Setled(const FrontPanel& panel) {
    for (int i = 0; i < 4; ++i) {
        m_displed[i]->setlit(panel.displayLamp(i));
        m_stdled[i]->setlit(panel.standardLamp(i));
    }

    // userconfig_Change sets m_configtout to 2, so the next two updates count it down (2 to 1, 1
    // to 0) and leave the combo alone; from the third update on, the unit's choice shows again.
    if (m_configtout == 0) {
        const int n = panel.config;
        // An index outside the four items is ignored, and an unchanged one is skipped, so no
        // change signal fires.
        if (n < m_userconfig->count() && n != m_userconfig->currentIndex()) {
            m_settingFromUnit = true;
            m_userconfig->setCurrentIndex(n);
            m_settingFromUnit = false;
        }
    } else {
        --m_configtout;
    }

    const std::string shown = panel.displayText();
    // Latin-1 with an explicit length maps each byte of the unit's text to one character.
    const QString text = QString::fromLatin1(shown.data(), static_cast<qsizetype>(shown.size()));
    m_mpoz->setcaption(text);

    // Kept so Updconfig can name the clock source "RTC" or "Time".
    m_rtcFitted = panel.rtcFitted;
    m_rtcfit->setText(m_rtcFitted ? QStringLiteral("Fitted") : QStringLiteral(" Not Fitted"));

    // The mode label is rewritten only when the mode changes.
    if (panel.mode != m_dispnumb) {
        m_dispnumb = panel.mode;
        m_disp->setText(QString::number(m_dispnumb) + QStringLiteral(": ") + modeName(m_dispnumb));
    }
}

// The four BCD fields shown as their hexadecimal digits: hours:minutes:seconds:frames.
void Main::UpdGenrst(const GeneratorReset& reset) {
    QString tc;
    // One byte2hex pair per field, so BCD bytes 0x01, 0x23, 0x45, 0x06 read "01:23:45:06".
    for (std::size_t i = 0; i < reset.bcd.size(); ++i) {
        if (i > 0) tc += u':';
        tc += QString::fromStdString(qvsr::byte2hex(reset.bcd[i]));
    }
    // Kept so that a press on the reset time opens the keypad on this value.
    m_genrst = tc;
    m_kgenrst->setText(m_genrst);
}

void Main::Updconfig(const UnitConfiguration& config) {
    // Byte 0 chooses the reference, byte 1 the source and byte 11 the selection. When byte 0 is 2,
    // byte 1 also names the reference: 3 gives "LTC", and 4 or above leaves "Unknown".
    const std::uint8_t u0 = config[0], u1 = config[1], u11 = config[11];
    const bool fitted = m_rtcFitted;
    const QString unknown = QStringLiteral("Unknown");

    QString ref = unknown;
    if (u0 == 0)
        ref = QStringLiteral("Video");
    else if (u0 == 1)
        ref = QStringLiteral("Word Clock");
    else if (u0 == 2) {
        const char* const byU1[] = {"Crystal", "Midi", "USB", "LTC"};
        if (u1 < 4) ref = QString::fromLatin1(byU1[u1]);
    }
    m_reference->setText(ref);

    // Uses the fitted state from the last Setled. Source 4 and selection 3 then read "RTC" with a
    // clock fitted and "Time" without.
    const QString clock = fitted ? QStringLiteral("RTC") : QStringLiteral("Time");
    switch (u1) {
    case 0:
        m_sourcelable->setText(QStringLiteral("Virt Mcn"));
        break;
    case 1:
        m_sourcelable->setText(QStringLiteral("Midi"));
        break;
    case 2:
        m_sourcelable->setText(QStringLiteral("USB"));
        break;
    case 3:
        m_sourcelable->setText(QStringLiteral("LTC"));
        break;
    case 4:
        m_sourcelable->setText(clock);
        break;
    case 5:
        m_sourcelable->setText(QStringLiteral("Biphase"));
        break;
    default:
        m_sourcelable->setText(unknown);
        break;
    }

    switch (u11) {
    case 0:
        m_Selected->setText(QStringLiteral("Virt Mcn"));
        break;
    case 1:
        m_Selected->setText(QStringLiteral("Generator"));
        break;
    case 2:
        m_Selected->setText(QStringLiteral("LTC User"));
        break;
    case 3:
        m_Selected->setText(clock);
        break;
    case 4:
        m_Selected->setText(QStringLiteral("Biphase"));
        break;
    case 5:
        m_Selected->setText(QStringLiteral("Test"));
        break;
    default:
        m_Selected->setText(unknown);
        break;
    }
}

void Main::Dispstd(int standard) {
    // A repeated standard is skipped; values outside 0 to 3 show "Error".
    if (standard == m_tcstd) return;
    m_tcstd = standard;
    static const char* const names[] = {"Film 24", "PAL 25", "SMPTE Drop", "SMPTE Non Drop"};
    m_mtcstd->setText(standard >= 0 && standard < 4 ? QString::fromLatin1(names[standard])
                                                    : QStringLiteral("Error"));
}

void Main::setMtcdispCaption(const std::string& text) {
    m_mtcdisp->setcaption(QString::fromStdString(text));
}

void Main::setMpozCaption(const std::string& text) {
    m_mpoz->setcaption(QString::fromStdString(text));
}

std::string Main::mpozCaption() const {
    return m_mpoz->caption().toStdString();
}

// Enabling only unlights the key and changes its caption; its visibility is left as it is.
void Main::setmidiok(bool ok) {
    if (ok) {
        m_showmidi->setlit(false);
        m_showmidi->setcaption(QStringLiteral("Midi Enabled"));
    } else {
        m_showmidi->setVisible(true);
        m_showmidi->setlit(true);
        m_showmidi->setcaption(QStringLiteral("Midi Not Enabled"));
    }
    // The key repaints itself when its state changes; nothing else in the window depends on
    // it, and this runs for every message sent.
}

void Main::setmidilost() {
    m_showmidi->setVisible(true);
    m_showmidi->setlit(true);
    m_showmidi->setcaption(QStringLiteral("Midi Disconnected"));
}

void Main::setRemoteState(RemoteState state, int clients, const QString& detail) {
    // Hidden for off; the other states set caption, colours and lit state.
    m_remote->setVisible(state != RemoteState::off);
    switch (state) {
    case RemoteState::off:
        break;
    case RemoteState::listening:
        // 0 gives "OSC: no clients", 1 "OSC: 1 client" and 3 "OSC: 3 clients". The key is lit only
        // while a client is connected.
        m_remote->setcaption(clients == 0   ? QStringLiteral("OSC: no clients")
                             : clients == 1 ? QStringLiteral("OSC: 1 client")
                                            : QStringLiteral("OSC: %1 clients").arg(clients));
        m_remote->setLitColor(layoutLit);
        m_remote->setTextLitColor(Qt::black);
        m_remote->setlit(clients > 0);
        break;
    case RemoteState::failed:
        m_remote->setcaption(QStringLiteral("OSC: failed"));
        m_remote->setLitColor(QColor(255, 0, 0));
        m_remote->setTextLitColor(Qt::white);
        m_remote->setlit(true);
        break;
    }
    // The tooltip is set in every state, including off.
    m_remote->setToolTip(detail);
}

void Main::setWatchAlert(bool lit) {
    m_tclog->setlit(lit);
}

void Main::setunitsilent(bool silent) {
    m_noreply->setVisible(silent);
}

void Main::rqallconfig() {
    m_unit.requestAllConfig();
}

void Main::Showconfig() {
    m_host.configRqconfig();
    m_host.configSetSumode(0);
    m_host.configUpdlit();
    // This window is passed as the one the sheet opens over.
    m_host.configShowSheet(this);
}

// Returns a null QString when the keypad is cancelled, so callers test isNull to tell a cancel
// from accepted text.
QString Main::editOnKeypad(const QString& text) {
    m_keypad.poz()->setcaption(text);
    if (!m_keypad.showModal()) return {};
    return m_keypad.text();
}

// Front-panel key: the unit's key of the button (right, left, up, down).
bool Main::key1_MouseDown(int k, int, int, bool contextual) {
    // A right click or Control-click gives key 0 a locate typed on the keypad and key 1 the
    // configuration; on keys 2 and 3 it does nothing.
    if (contextual) {
        if (k == 0) {
            const QString tc = editOnKeypad(m_lastlocate);
            if (!tc.isNull()) {
                // The last locate is kept only when the keypad is accepted, and it is the starting
                // text of the next one.
                m_lastlocate = tc;
                m_unit.locate(m_lastlocate.toStdString());
            }
        } else if (k == 1) {
            Showconfig();
        }
        return false;
    }
    // A plain press sends the unit command for key k; an index outside panelKeys sends nothing.
    if (k >= 0 && k < static_cast<int>(unitcmd::panelKeys.size()))
        m_unit.pressKey(unitcmd::panelKeys[static_cast<std::size_t>(k)]);
    return false;
}

bool Main::kgenrst_MouseDown(int, int) {
    const QString tc = editOnKeypad(m_genrst);
    // A cancel leaves the stored reset time, the unit and the label unchanged.
    if (!tc.isNull()) {
        m_genrst = tc;
        m_unit.setGeneratorReset(m_genrst.toStdString());
        m_kgenrst->setText(m_genrst);
    }
    return false;
}

// User configuration select: the configuration 0-3.
void Main::userconfig_Change() {
    // The countdown starts even when nothing is sent, so Setled still waits two updates.
    m_configtout = 2;
    if (m_userconfig->isEnabled() && m_userconfig->currentIndex() >= 0)
        m_unit.selectUserConfig(static_cast<std::uint8_t>(m_userconfig->currentIndex()));
}

void Main::kgpio_Action() {
    m_host.showGpo();
}

void Main::showmidi_action() {
    m_host.midiTogvisible();
}

bool Main::isContextualClick(const QMouseEvent& event) {
#ifdef Q_OS_MACOS
    // On macOS Qt reports the physical Control key as MetaModifier, so Control-click is tested
    // there with Meta.
    constexpr Qt::KeyboardModifier control = Qt::MetaModifier;
#else
    constexpr Qt::KeyboardModifier control = Qt::ControlModifier;
#endif
    return event.button() == Qt::RightButton ||
           (event.button() == Qt::LeftButton && (event.modifiers() & control));
}

bool Main::eventFilter(QObject* watched, QEvent* event) {
    // A quick second press arrives as a double click; it is a press all the same.
    if (event->type() == QEvent::MouseButtonPress || event->type() == QEvent::MouseButtonDblClick) {
        const auto* me = static_cast<QMouseEvent*>(event);
        const QPoint at = me->position().toPoint();
        // kgenrst_MouseDown returns false, so the press goes on to the label as usual.
        if (watched == m_kgenrst) return kgenrst_MouseDown(at.x(), at.y());
        for (int k = 0; k < 4; ++k) {
            if (watched != m_key1[k]) continue;
            const bool contextual = isContextualClick(*me);
            // A contextual press may have run the modal keypad meanwhile; handing the stale
            // press on would leave a Control-clicked key drawn pressed.
            return key1_MouseDown(k, at.x(), at.y(), contextual) || contextual;
        }
    }
    return QMainWindow::eventFilter(watched, event);
}

void Main::showEvent(QShowEvent* event) {
    // open runs before the base handler, so the first show already has its lamps, captions and
    // title.
    open();
    QMainWindow::showEvent(event);
}

void Main::closeEvent(QCloseEvent* event) {
    QMainWindow::closeEvent(event);
    // Closing the main window ends the application after the base handler has run.
    QCoreApplication::quit();
}
