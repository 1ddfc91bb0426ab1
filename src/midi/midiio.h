// The MIDI window: a view over the MIDI link. It shows the port lists and their open state, the
// monitor with its lists, counters and time code cells, and offers the test sender and the
// extra requests. The operations other code knows by the window's name forward to the link.
#pragma once

#include "midi/midiioui.h"
#include "midi/midilink.h"
#include "protocol/receivers.h"

#include <QString>
#include <QWidget>

#include <cstdint>

class midiio : public QWidget, public MonitorReceiver, public MidiOut {
    Q_OBJECT
public:
    explicit midiio(MidiLink& link, QWidget* parent = nullptr);
    ~midiio() override;

    MidiLink& link() { return lnk; }
    const MidiioUi& ui() const { return u; }
    MidiService& service() { return lnk.service(); }
    void setProtocol(MidiProtocol* protocol) { lnk.setProtocol(protocol); }

    // Port layer, on the link.
    void Refreshmidi() { lnk.Refreshmidi(); }
    void minopen_action();
    void moutopen_action();
    void outlong(const ByteBuffer& mb) override { lnk.outlong(mb); }
    void Midiclose() { lnk.Midiclose(); }
    // kind 0: output, 1: input.
    void macmidierror(int kind, int code);
    bool inputOpen() const { return lnk.inputOpen(); }
    bool outputOpen() const { return lnk.outputOpen(); }

    // Display poll, on the link.
    void t1_Action() { lnk.t1_Action(); }
    const QTimer& t1() const { return lnk.t1(); }

    // Monitor.
    void setvisible(bool visible);
    void togvisible();
    bool fvisible() const override { return isShownFlag; }
    void addInLine(const std::string& line) override;
    void addOutLine(const std::string& line);
    void incack() override { lnk.incack(); }
    void pointerr() override { lnk.pointerr(); }
    void Frmerr() override { lnk.Frmerr(); }
    void Secerr() override { lnk.Secerr(); }
    bool mtcboxVisible() const override;
    int allmtcIndex() const override;
    bool mtccaptureChecked() const override;
    void setMtcstr(int index, const std::string& text) override;
    std::int32_t pointerror() const { return lnk.pointerror(); }
    std::int32_t secerror() const { return lnk.secerror(); }
    std::int32_t frmerror() const { return lnk.frmerror(); }
    std::int32_t ackcnt() const { return lnk.ackcnt(); }

    // The handlers of the monitor's buttons.
    void kclear_Action();
    void kinfo_Action();
    void khide_Action();
    void PushButton1_Action();
    void sendmidi_Action();

    // Where "Save to midiio.txt" writes; the working folder's midiio.txt unless set.
    void setLogPath(const QString& path) { logPath = path; }

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void toggleOpen(bool input);
    void showLists();
    void showPorts();
    void showCounters();
    void connectControls();

    MidiioUi u;
    MidiLink& lnk;
    bool isShownFlag = false;
    // Set while the lists are rebuilt from the link, so the rebuild is not taken for a choice.
    bool fillingLists = false;
    QString logPath = QStringLiteral("midiio.txt");
};
