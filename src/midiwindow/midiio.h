// The MIDI window: a view over the MIDI link and the unit model. It shows the port lists and
// their open state, the monitor with its lists, counters and time code cells, and offers the
// test sender and the extra requests.
#pragma once

#include "midi/midilink.h"
#include "midiwindow/midiioui.h"
#include "protocol/monitorentry.h"
#include "protocol/unitreports.h"

#include <QString>
#include <QWidget>

#include <cstdint>
#include <functional>
#include <string>

class MidiPreferences;
class MonitorControls;
class UnitModel;

class midiio : public QWidget {
    Q_OBJECT
public:
    midiio(MidiLink& link, UnitModel& unit, QWidget* parent = nullptr);
    ~midiio() override;

    MidiLink& link() { return lnk; }
    const MidiioUi& ui() const { return u; }

    // The open keys of the two sides.
    void minopen_action();
    void moutopen_action();
    // kind 0: output, 1: input.
    void macmidierror(int kind, int code);

    // Monitor.
    void setvisible(bool visible);
    void togvisible();
    bool fvisible() const { return isShownFlag; }
    // One entry from the unit model: listed in its side's list, when its rules allow.
    void addEntry(const monitor::Entry& entry);
    // The position the main window shows, which a reply of the unit's own command set is
    // listed with.
    void setPositionNote(std::function<std::string()> note) { positionNote = std::move(note); }

    // The handlers of the monitor's buttons.
    void kclear_Action();
    void kinfo_Action();
    void khide_Action();
    void PushButton1_Action();
    void sendmidi_Action();

    // Where "Save to midiio.txt" writes; the working folder's midiio.txt unless set.
    void setLogPath(const QString& path) { logPath = path; }

    // The monitor's toolbar: filters, folding, time column, pause, search and export.
    MonitorControls& monitorControls() { return *controls; }
    // Reads the monitor's remembered filters, time column and folding, and keeps them there.
    void usePreferences(MidiPreferences& prefs);

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void toggleOpen(bool input);
    void showLists();
    void showPorts();
    void showCounters();
    void connectControls();
    // The time code capture cells: each quarter frame's byte, while the capture group shows.
    void captureQuarterFrame(const QuarterFrame& q);

    MidiioUi u;
    MonitorControls* controls;
    MidiLink& lnk;
    UnitModel& unit;
    bool isShownFlag = false;
    // The next capture cell, 0-23.
    int mtcindex = 0;
    std::function<std::string()> positionNote;
    // Set while the lists are rebuilt from the link, so the rebuild is not taken for a choice.
    bool fillingLists = false;
    QString logPath = QStringLiteral("midiio.txt");
};
