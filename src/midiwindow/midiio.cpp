// The MIDI window's behaviour: a view over the link's ports, poll and counters, and the monitor.
#include "midiwindow/midiio.h"

#include "controls/qvkey.h"
#include "midi/midimessage.h"
#include "midiwindow/monitorcontrols.h"
#include "midiwindow/monitorexportfile.h"
#include "midiwindow/monitorlist.h"
#include "unit/unitmodel.h"
#include "utils/atomicsave.h"
#include "utils/dialogs.h"
#include "utils/qvsr.h"

#include <QAction>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDir>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

midiio::midiio(MidiLink& link, UnitModel& model, QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint), lnk(link),
      unit(model) {
    setWindowTitle(QStringLiteral("Select Midi Input and Output Ports"));
    u.setupUi(this);
    controls = new MonitorControls(u, this);
    for (MonitorList* list : {u.eListin, u.eListout})
        list->setWallClock([this](std::int64_t ns) { return unit.wallMs(ns); });
    // The window's opening: the port keys get their caption.
    u.minopen->setcaption(QStringLiteral("open"));
    u.moutopen->setcaption(QStringLiteral("open"));

    connect(&unit, &UnitModel::monitorEntry, this, &midiio::addEntry);
    connect(&unit, &UnitModel::quarterFrameArrived, this, &midiio::captureQuarterFrame);
    connect(&unit, &UnitModel::countersChanged, this, &midiio::showCounters);
    connect(&lnk, &MidiLink::listsChanged, this, &midiio::showLists);
    connect(&lnk, &MidiLink::portsChanged, this, &midiio::showPorts);
    connect(&lnk, &MidiLink::message, this, [](const QString& text) { dialogs::message(text); });
    connectControls();
    lnk.setLoopback(u.miditest->isChecked());
    lnk.setPolling(u.displayupd->isChecked());
    showLists();
    showPorts();
}

midiio::~midiio() {
    disconnect(&lnk, nullptr, this, nullptr);
    disconnect(&unit, nullptr, this, nullptr);
}

void midiio::connectControls() {
    connect(u.krefresk, &QPushButton::clicked, this, [this] {
        lnk.Refreshmidi();
        lnk.reportMidiok();
    });
    connect(u.minopen, &qvkey::action, this, &midiio::minopen_action);
    connect(u.moutopen, &qvkey::action, this, &midiio::moutopen_action);
    connect(u.kclear, &QPushButton::clicked, this, &midiio::kclear_Action);
    connect(u.kinfo, &QPushButton::clicked, this, &midiio::kinfo_Action);
    connect(u.khide, &QPushButton::clicked, this, &midiio::khide_Action);
    connect(u.PushButton1, &QPushButton::clicked, this, &midiio::PushButton1_Action);
    connect(u.sendmidi, &QPushButton::clicked, this, &midiio::sendmidi_Action);
    connect(u.miditest, &QCheckBox::toggled, &lnk, &MidiLink::setLoopback);
    connect(u.displayupd, &QCheckBox::toggled, &lnk, &MidiLink::setPolling);
    for (bool input : {true, false})
        connect(input ? u.midiin : u.MidiOut, &QComboBox::currentIndexChanged, this,
                [this, input](int row) {
                    if (!fillingLists) lnk.chooseRow(input, row);
                });
    connect(u.mtccapture, &QCheckBox::toggled, this, [this](bool on) {
        u.mtcbox->setVisible(on);
        u.allmtc->setVisible(on);
    });
    connect(u.PopupMenu1, &QComboBox::currentIndexChanged, this, [this](int index) {
        if (index >= 0) unit.setDisplaySource(static_cast<std::uint8_t>(index));
    });
    connect(u.BevelButton2, &QPushButton::clicked, this, [this] { unit.mmcRead(1); });
    connect(u.BevelButton1, &QPushButton::clicked, this, [this] { unit.requestDisplay(); });
    connect(u.BevelButton3, &QPushButton::clicked, this, [this] { unit.requestGeneratorReset(); });
    using monitorfile::Scope;
    for (auto [action, scope] :
         {std::pair{u.exportAllAction, Scope::all}, std::pair{u.exportShownAction, Scope::shown},
          std::pair{u.exportSelectedAction, Scope::selected}})
        connect(action, &QAction::triggered, this,
                [this, scope] { controls->exportRows(scope, QDir::currentPath()); });
}

void midiio::usePreferences(MidiPreferences& prefs) {
    controls->usePreferences(prefs);
}

// ---- port layer ----

// The lists as the link holds them; a rebuild is not a choice of the user.
void midiio::showLists() {
    fillingLists = true;
    for (bool input : {true, false}) {
        QComboBox* combo = input ? u.midiin : u.MidiOut;
        const QStringList& names = lnk.portNames(input);
        const QString first = lnk.started() ? QStringLiteral("Select") : QStringLiteral("None");
        bool same = combo->count() == names.size() + 1 && combo->itemText(0) == first;
        for (int i = 0; same && i < names.size(); ++i)
            same = combo->itemText(i + 1) == names[i];
        if (!same) {
            combo->clear();
            combo->addItem(first);
            combo->addItems(names);
        }
        combo->setCurrentIndex(lnk.selectedRow(input));
    }
    fillingLists = false;
}

// A key is lit exactly while its side is open.
void midiio::showPorts() {
    u.minopen->setlit(lnk.inputOpen());
    u.moutopen->setlit(lnk.outputOpen());
    showLists();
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
    QComboBox* combo = input ? u.midiin : u.MidiOut;
    if (lnk.state(input) == MidiLink::PortState::Open) {
        lnk.close(input);
    } else if (combo->currentIndex() < 1) {
        dialogs::message(input ? QStringLiteral("Please select an input device.")
                               : QStringLiteral("Please select an output device."));
    } else {
        lnk.selectRow(input, combo->currentIndex());
        lnk.openSelected(input);
    }
    lnk.reportMidiok();
}

void midiio::macmidierror(int kind, int code) {
    dialogs::message(MidiLink::errorText(kind, code));
}

// ---- monitor ----

void midiio::setvisible(bool visible) {
    isShownFlag = visible;
    setVisible(visible);
}

void midiio::togvisible() {
    setvisible(!isShownFlag);
}

// Most entries are listed whether the window shows or not; those of received system-exclusive
// messages and of sent messages only while it shows; positions only while "MTC Disp" is on.
void midiio::addEntry(const monitor::Entry& entry) {
    if (entry.whileShown && !isShownFlag) return;
    if (entry.form == monitor::Form::position && !u.mtccapture->isChecked()) return;
    controls->listing(entry);
    const bool in = entry.direction == monitor::Direction::in;
    if (in && entry.form == monitor::Form::sysex && entry.bytes.size() > 1 &&
        entry.bytes[1] == 0x7E && positionNote) {
        monitor::Entry noted = entry;
        noted.note = positionNote();
        u.eListin->insertTop(noted);
        return;
    }
    (in ? u.eListin : u.eListout)->insertTop(entry);
}

void midiio::showCounters() {
    u.ackcount->setNum(unit.acknowledgements());
    u.errpnt->setNum(unit.sequenceErrors());
    u.errfrm->setNum(unit.frameErrors());
    u.errsec->setNum(unit.secondErrors());
}

// The capture group's own visibility flag holds while the window itself is hidden. With a
// piece chosen (0-7) only that piece is captured, with "all" (8) every one; a capture that has
// begun runs on to the last cell after "MTC Disp" is turned off.
void midiio::captureQuarterFrame(const QuarterFrame& q) {
    if (u.mtcbox->isHidden()) return;
    const int selected = u.allmtc->currentIndex();
    if ((selected != 8 && selected != q.piece) || (!u.mtccapture->isChecked() && mtcindex == 0))
        return;
    if (mtcindex < 0 || mtcindex >= u.mtcstr.size())
        throw OutOfBounds("capture cell " + std::to_string(mtcindex));
    u.mtcstr[mtcindex]->setText(QString::fromStdString(qvsr::byte2hex(q.data)));
    mtcindex = mtcindex >= 23 ? 0 : mtcindex + 1;
}

void midiio::kclear_Action() {
    u.eListin->clear();
    u.eListout->clear();
    controls->cleared();
    unit.clearErrors();
    for (QLabel* cell : u.mtcstr)
        cell->setText(QStringLiteral("00"));
}

void midiio::kinfo_Action() {
    const MidiService& svc = lnk.service();
    const auto sinceReply = lnk.msSinceReply();
    dialogs::message(QString::number(svc.lostBlocks()) + QStringLiteral(" data blocks lost and ") +
                     QString::number(svc.lostEvents()) + QStringLiteral(" events lost.") +
                     (sinceReply ? QStringLiteral("\nLast reply from the unit %1 s ago.")
                                       .arg(static_cast<double>(*sinceReply) / 1000.0, 0, 'f', 1)
                                 : QStringLiteral("\nNo reply from the unit yet.")));
}

void midiio::khide_Action() {
    lnk.reportMidiok();
    setvisible(false);
}

void midiio::PushButton1_Action() {
    using monitorfile::Scope;
    const QByteArray log =
        monitorfile::text({u.eListin->rows(), monitorfile::idsOf(*u.eListin, Scope::all)},
                          {u.eListout->rows(), monitorfile::idsOf(*u.eListout, Scope::all)});
    QString error;
    if (atomicsave::write(logPath, log, &error)) return;
    dialogs::message(QStringLiteral("The MIDI log could not be written to ") + logPath +
                     QStringLiteral(": ") + error);
}

void midiio::sendmidi_Action() {
    std::string text = u.midistring->text().toStdString();
    if (text.empty()) return;
    // Loopback feeds the parser, which takes a fragment as well; the wire takes only a whole
    // message.
    const auto typed =
        lnk.loopbackOn() ? midimessage::parseTyped(text) : midimessage::parseTypedMessage(text);
    if (!typed.bytes) {
        dialogs::message(QString::fromStdString(typed.error));
        return;
    }
    unit.sendMessage(*typed.bytes);
}

// ---- window ----

void midiio::closeEvent(QCloseEvent* event) {
    // The window has no close box; a close from the window manager hides it like "Hide".
    event->ignore();
    khide_Action();
}
