// The MIDI window's behaviour: port layer, display poll and monitor.
#include "midiio.h"

#include "atomicsave.h"
#include "dialogs.h"
#include "midimessage.h"
#include "monitorlist.h"
#include "portnames.h"
#include "qvkey.h"
#include "qvsr.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QCoreApplication>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMetaObject>
#include <QPushButton>

namespace {

// Preference keys for the names of the last opened input and output ports: setupList reads them,
// and openSelected writes them.
const QString inKey = QStringLiteral("minport");
const QString outKey = QStringLiteral("moutport");

} // namespace

// CustomizeWindowHint with only WindowTitleHint leaves a title bar with no close box. The ports
// are not opened here but on the first showEvent; the poll timer starts at once, firing every
// second.
midiio::midiio(std::unique_ptr<MidiService> service, MidiPreferences& preferences, MidiHost* h,
               QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint),
      prefs(preferences), host(h), svc(std::move(service)) {
    setWindowTitle(QStringLiteral("Select Midi Input and Output Ports"));
    u.setupUi(this);
    // Run when no MIDI client can be created; see Refreshmidi.
    quitHandler = [] {
        // Start-up runs before the event loop: the quit is queued so the loop ends at once.
        QMetaObject::invokeMethod(QCoreApplication::instance(), &QCoreApplication::quit,
                                  Qt::QueuedConnection);
    };

    // Called on the service's thread: the block is copied into the queued call.
    svc->setDataHandler(
        [this](std::vector<std::uint8_t> bytes) { receivePath.post(std::move(bytes)); });
    // The service's own reports become rows of the output list, on the GUI thread.
    svc->setErrorHandler([this](const std::string& text) {
        // text is copied into the queued lambda, so it still exists when the call runs later on
        // the GUI thread.
        QMetaObject::invokeMethod(
            this, [this, text] { addOutLine("MIDI service: " + text); }, Qt::QueuedConnection);
    });

    connectControls();
    pollTimer.setInterval(1000);
    connect(&pollTimer, &QTimer::timeout, this, &midiio::t1_Action);
    pollTimer.start();
}

midiio::~midiio() {
    // Stop deliveries before the receive path goes; nothing calls the handlers after that.
    svc->disconnectSource();
    svc->closeDestination();
    svc->setDataHandler({});
    svc->setErrorHandler({});
}

// The sink reads protocol on every block, so blocks that arrive while protocol is null are
// dropped.
void midiio::setProtocol(MidiProtocol* p) {
    protocol = p;
    receivePath.setSink([this](const ByteBuffer& mb) {
        if (protocol) protocol->parsemidimb3(mb);
    });
}

void midiio::connectControls() {
    connect(u.krefresk, &QPushButton::clicked, this, &midiio::Refreshmidi);
    connect(u.minopen, &qvkey::action, this, &midiio::minopen_action);
    connect(u.moutopen, &qvkey::action, this, &midiio::moutopen_action);
    connect(u.kclear, &QPushButton::clicked, this, &midiio::kclear_Action);
    connect(u.kinfo, &QPushButton::clicked, this, &midiio::kinfo_Action);
    connect(u.khide, &QPushButton::clicked, this, &midiio::khide_Action);
    connect(u.PushButton1, &QPushButton::clicked, this, &midiio::PushButton1_Action);
    connect(u.sendmidi, &QPushButton::clicked, this, &midiio::sendmidi_Action);
    connect(u.mtccapture, &QCheckBox::toggled, this, [this](bool on) {
        u.mtcbox->setVisible(on);
        u.allmtc->setVisible(on);
    });
    connect(u.PopupMenu1, &QComboBox::currentIndexChanged, this, [this](int index) {
        // The selected row number is the value sent. An index of -1, which a combo box reports
        // while it has no current item, sends nothing.
        if (protocol && index >= 0) protocol->setunitconfig(0x0F, index);
    });
    connect(u.BevelButton2, &QPushButton::clicked, this, [this] {
        if (protocol) protocol->mmcread(1);
    });
    connect(u.BevelButton1, &QPushButton::clicked, this, [this] {
        if (protocol) protocol->cmd7e(0x1E);
    });
    connect(u.BevelButton3, &QPushButton::clicked, this, [this] {
        if (protocol) protocol->cmd7e(0x1F);
    });
}

// ---- port layer ----

bool midiio::inputOpen() const {
    // The open state is the lit state of the port key, not something asked of the service.
    return u.minopen->lit();
}
bool midiio::outputOpen() const {
    return u.moutopen->lit();
}

// The host is told MIDI is ok only while both sides are open.
void midiio::reportMidiok() {
    if (host) host->setmidiok(inputOpen() && outputOpen());
}

// A refused client darkens both keys, shows a message and runs quitHandler. A failed port only
// shows its code: the list is still filled and opened, and the key is lit from setupList's result.
void midiio::Refreshmidi() {
    if (!svc->createClient("CoreMIDI")) {
        u.minopen->setlit(false);
        u.moutopen->setlit(false);
        dialogs::message(QStringLiteral("Couldn't create a MIDI Client..."));
        if (quitHandler) quitHandler();
        return;
    }
    if (const int code = svc->createOutputPort("outport"); code != 0)
        dialogs::message(QStringLiteral("MidiClient MBS Init failed: ") + QString::number(code));
    u.moutopen->setlit(setupList(false));
    if (const int code = svc->createInputPort("inport"); code != 0)
        dialogs::message(QStringLiteral("MidiClient MBS Init failed: ") + QString::number(code));
    u.minopen->setlit(setupList(true));
}

// Fills the combo box from the service, selects the saved port (the last match wins, the first
// port when nothing matches) and opens it. Returns whether it opened.
bool midiio::setupList(bool input) {
    // Example: with "b" saved and ports A, B, b, both B and b match without regard to case. The
    // last one, index 2, wins, so combo row 3 is selected, because row 0 is "Select". With no
    // ports, row 0 stays selected and openSelected closes that side.
    QComboBox* combo = input ? u.midiin : u.MidiOut;
    const auto endpoints = input ? svc->sources() : svc->destinations();
    const QString saved = prefs.getstring(input ? inKey : outKey);
    combo->clear();
    combo->addItem(QStringLiteral("Select"));
    int match = 0;
    for (std::size_t i = 0; i < endpoints.size(); ++i) {
        const QString name = QString::fromStdString(portnames::displayName(endpoints[i]));
        combo->addItem(name);
        if (name.compare(saved, Qt::CaseInsensitive) == 0) match = static_cast<int>(i);
    }
    combo->setCurrentIndex(endpoints.empty() ? 0 : match + 1);
    return openSelected(input);
}

bool midiio::openSelected(bool input) {
    QComboBox* combo = input ? u.midiin : u.MidiOut;
    const int row = combo->currentIndex();
    // Row 0 ("Select") or -1 (nothing) closes that side and reports it closed.
    if (row < 1) {
        if (input)
            svc->disconnectSource();
        else
            svc->closeDestination();
        return false;
    }
    // Row minus one, because the "Select" row comes before the endpoints.
    const auto index = static_cast<std::size_t>(row - 1);
    // The service's code only shows in the monitor line. The function returns true and saves the
    // name whatever the code is.
    const int code = input ? svc->connectSource(index) : svc->openDestination(index);
    const std::string line =
        std::string(input ? "inport" : "outport") + ".connectSource " + std::to_string(code);
    if (input)
        addInLine(line);
    else
        addOutLine(line);
    // Saving the chosen name makes the next setupList select the same port.
    prefs.putstring(input ? inKey : outKey, combo->itemText(row));
    return true;
}

void midiio::minopen_action() {
    toggleOpen(true);
}

void midiio::moutopen_action() {
    toggleOpen(false);
}

// The open key of a side: a lit key closes the port (a closed input's data stops reaching the
// parser); a dark one opens the selected port, or asks for a selection.
void midiio::toggleOpen(bool input) {
    qvkey* key = input ? u.minopen : u.moutopen;
    if (key->lit()) {
        key->setlit(false);
        if (input)
            svc->disconnectSource();
        else
            svc->closeDestination();
    } else if ((input ? u.midiin : u.MidiOut)->currentIndex() < 1) {
        dialogs::message(input ? QStringLiteral("Please select an input device.")
                               : QStringLiteral("Please select an output device."));
    } else {
        key->setlit(openSelected(input));
    }
    // Runs after every branch, so the host hears the new state even when only a message was shown.
    reportMidiok();
}

// Every call refreshes the host's MIDI state. The hex line is logged only while the window is
// shown. With miditest checked, the bytes go to the protocol's parser instead of the port and
// nothing is sent.
void midiio::outlong(const ByteBuffer& mb) {
    reportMidiok();
    if (isShownFlag) addOutLine("Output: Long Data " + qvsr::mb2hex(mb, mb.size()));
    if (u.miditest->isChecked()) {
        if (protocol && !mb.empty()) protocol->parsemidi(mb);
        return;
    }
    // With the output closed, the data is dropped without a line in the monitor.
    if (!outputOpen()) return;
    if (!midimessage::isComplete(mb)) {
        addOutLine("Output: not sent, not one complete MIDI message: " +
                   qvsr::mb2hex(mb, mb.size()));
        return;
    }
    // A nonzero send code is reported as an output error.
    if (const int code = svc->send(mb.data(), mb.size()); code != 0) macmidierror(0, code);
}

// Closes the output and darkens its key without telling the host; the host learns the new state at
// the next reportMidiok.
void midiio::Midiclose() {
    svc->closeDestination();
    u.moutopen->setlit(false);
}

// Example: (0, 1) shows "1: Output In Use", and (1, 7) shows "7: Input unknown".
void midiio::macmidierror(int kind, int code) {
    QString text = QString::number(code);
    if (kind == 0)
        text += code == 1 ? QStringLiteral(": Output In Use") : QStringLiteral(": Output unknown");
    else
        text += code == 4 ? QStringLiteral(": Input In Use") : QStringLiteral(": Input unknown");
    dialogs::message(text);
}

// ---- display poll ----

void midiio::t1_Action() {
    // While any of these holds, the counter does not advance, so the poll resumes where it paused.
    if ((host && host->gpoVisible()) || fupdate || !u.displayupd->isChecked()) return;
    // The counter cycles 1 to 4. Ticks 1 and 3 send cmd7e2data, tick 2 asks for config 0x15 with
    // 0, and tick 4 asks for it with 8 and resets the counter. Without a protocol the counter
    // still cycles, which keeps the phase.
    ++pollCounter;
    if (!protocol) {
        if (pollCounter == 4) pollCounter = 0;
        return;
    }
    if (pollCounter == 2) {
        protocol->rqconfig(0x15, 0);
    } else if (pollCounter == 4) {
        pollCounter = 0;
        protocol->rqconfig(0x15, 8);
    } else {
        protocol->cmd7e2data(0x0E, 0, 1);
    }
}

// ---- monitor ----

void midiio::setvisible(bool visible) {
    // isShownFlag records what the window was last told. fvisible and outlong read the flag, not
    // isVisible.
    isShownFlag = visible;
    setVisible(visible);
}

void midiio::togvisible() {
    setvisible(!isShownFlag);
}

// New lines go on top, so the newest line is listed first.
void midiio::addInLine(const std::string& line) {
    u.eListin->insertTop(line);
}
void midiio::addOutLine(const std::string& line) {
    u.eListout->insertTop(line);
}

// The counter is increased before it is shown, so the first ack shows 1.
void midiio::incack() {
    u.ackcount->setNum(++acks);
}
void midiio::pointerr() {
    u.errpnt->setNum(++pointErrors);
}
void midiio::Frmerr() {
    u.errfrm->setNum(++frmErrors);
}
void midiio::Secerr() {
    u.errsec->setNum(++secErrors);
}

// The control's own visibility flag, which holds while the window itself is hidden.
bool midiio::mtcboxVisible() const {
    return !u.mtcbox->isHidden();
}
int midiio::allmtcIndex() const {
    return u.allmtc->currentIndex();
}
bool midiio::mtccaptureChecked() const {
    return u.mtccapture->isChecked();
}

// An index outside the capture cells throws instead of being ignored.
void midiio::setMtcstr(int index, const std::string& text) {
    if (index < 0 || index >= u.mtcstr.size())
        throw OutOfBounds("capture cell " + std::to_string(index));
    u.mtcstr[index]->setText(QString::fromStdString(text));
}

// Resets the three error counters and their labels, and sets every capture cell to "00". The ack
// counter and its label are left as they are.
void midiio::kclear_Action() {
    u.eListin->clear();
    u.eListout->clear();
    frmErrors = secErrors = pointErrors = 0;
    u.errfrm->setText(QStringLiteral("0"));
    u.errsec->setText(QStringLiteral("0"));
    u.errpnt->setText(QStringLiteral("0"));
    for (QLabel* cell : u.mtcstr)
        cell->setText(QStringLiteral("00"));
}

void midiio::kinfo_Action() {
    dialogs::message(QString::number(svc->lostBlocks()) + QStringLiteral(" data blocks lost and ") +
                     QString::number(svc->lostEvents()) + QStringLiteral(" events lost."));
}

void midiio::khide_Action() {
    reportMidiok();
    setvisible(false);
}

// Writes the In list and then the Out list, each under its heading line, one row per line. Success
// is silent; a failure shows the path and the error text.
void midiio::PushButton1_Action() {
    QByteArray log;
    auto writeList = [&log](const char* heading, const MonitorRows& rows) {
        log += heading;
        log += '\n';
        for (std::size_t i = 0; i < rows.size(); ++i) {
            const std::string_view row = rows.row(i);
            log.append(row.data(), static_cast<qsizetype>(row.size()));
            log += '\n';
        }
    };
    writeList("***************** Midi In ***********************", u.eListin->rows());
    writeList("***************** Midi Out ***********************", u.eListout->rows());
    QString error;
    if (atomicsave::write(logPath, log, &error)) return;
    dialogs::message(QStringLiteral("The MIDI log could not be written to ") + logPath +
                     QStringLiteral(": ") + error);
}

// The text is read as blank-separated tokens of one or two hex digits. Example: "F0 7e 1" gives
// F0, 7E, 01. "F0 100" fails because the token is too long. Any bad token stops the parse with a
// message, and no byte is sent.
void midiio::sendmidi_Action() {
    std::string text = u.midistring->text().toStdString();
    if (text.empty()) return;
    std::vector<std::uint8_t> bytes;
    while (!text.empty()) {
        const std::string token = qvsr::splitspace2(text);
        bool ok = !token.empty() && token.size() <= 2;
        unsigned value = 0;
        for (char c : token) {
            const int digit = (c >= '0' && c <= '9')   ? c - '0'
                              : (c >= 'a' && c <= 'f') ? c - 'a' + 10
                              : (c >= 'A' && c <= 'F') ? c - 'A' + 10
                                                       : -1;
            if (digit < 0) ok = false;
            // A bad digit adds 0 so the loop can finish; ok is already false. Two digits reach at
            // most 255, which fits a byte.
            value = value * 16 + static_cast<unsigned>(digit < 0 ? 0 : digit);
        }
        if (!ok) {
            dialogs::message(token.empty()
                                 ? QStringLiteral("The text holds an empty byte (two blanks in a "
                                                  "row); nothing was sent.")
                                 : QStringLiteral("\"") + QString::fromStdString(token) +
                                       QStringLiteral("\" is not a hexadecimal byte (00 to FF); "
                                                      "nothing was sent."));
            return;
        }
        bytes.push_back(static_cast<std::uint8_t>(value));
    }
    ByteBuffer mb(std::move(bytes));
    // In test mode the completeness check is skipped, because outlong passes the bytes to the
    // parser rather than the port.
    if (!u.miditest->isChecked() && !midimessage::isComplete(mb)) {
        dialogs::message(QStringLiteral("The bytes do not form one complete MIDI message; nothing "
                                        "was sent."));
        return;
    }
    outlong(mb);
}

// ---- window ----

void midiio::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // opened limits this to the first show; later shows only display the window.
    if (opened) return;
    // The window's opening: the port keys get their caption and the ports are opened.
    opened = true;
    u.minopen->setcaption(QStringLiteral("open"));
    u.moutopen->setcaption(QStringLiteral("open"));
    Refreshmidi();
}

void midiio::closeEvent(QCloseEvent* event) {
    // The window has no close box; a close from the window manager hides it like "Hide".
    event->ignore();
    // khide_Action tells the host the MIDI state and clears isShownFlag along with hiding the
    // window.
    khide_Action();
}
