// The MIDI window: the port layer (listing, opening, remembering and sending), the display
// poll, and the MIDI monitor with its lists, counters, test sender and extra requests.
#pragma once

#include "midiioui.h"
#include "midilinks.h"
#include "midiservice.h"
#include "receivepath.h"
#include "receivers.h"

#include <QString>
#include <QTimer>
#include <QWidget>

#include <cstdint>
#include <functional>
#include <memory>

class midiio : public QWidget, public MonitorReceiver, public MidiOut {
    Q_OBJECT
public:
    // The window owns the service. host may be null until the main window exists.
    midiio(std::unique_ptr<MidiService> service, MidiPreferences& prefs, MidiHost* host = nullptr,
           QWidget* parent = nullptr);
    ~midiio() override;

    // The parser and request builders (midisr in the panel). Received blocks go to its
    // parsemidimb3 on the GUI thread.
    void setProtocol(MidiProtocol* protocol);
    void setHost(MidiHost* h) { host = h; }
    MidiService& service() { return *svc; }
    const MidiioUi& ui() const { return u; }

    // Port layer.
    void Refreshmidi();
    void minopen_action();
    void moutopen_action();
    void outlong(const ByteBuffer& mb) override;
    void Midiclose();
    // kind 0: output, 1: input.
    void macmidierror(int kind, int code);
    bool inputOpen() const;
    bool outputOpen() const;

    // Display poll.
    void t1_Action();
    const QTimer& t1() const { return pollTimer; }
    // Set while the unit information window is open from its menu command.
    bool fupdate = false;

    // Monitor.
    void setvisible(bool visible);
    void togvisible();
    bool fvisible() const override { return isShownFlag; }
    void addInLine(const std::string& line) override;
    void addOutLine(const std::string& line);
    void incack() override;
    void pointerr() override;
    void Frmerr() override;
    void Secerr() override;
    bool mtcboxVisible() const override;
    int allmtcIndex() const override;
    bool mtccaptureChecked() const override;
    void setMtcstr(int index, const std::string& text) override;
    std::int32_t pointerror() const { return pointErrors; }
    std::int32_t secerror() const { return secErrors; }
    std::int32_t frmerror() const { return frmErrors; }
    std::int32_t ackcnt() const { return acks; }

    // The handlers of the monitor's buttons.
    void kclear_Action();
    void kinfo_Action();
    void khide_Action();
    void PushButton1_Action();
    void sendmidi_Action();

    // Where "Save to midiio.txt" writes; the working folder's midiio.txt unless set.
    void setLogPath(const QString& path) { logPath = path; }
    // Run when no MIDI client can be created; quits the application unless replaced.
    std::function<void()> quitHandler;

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    bool setupList(bool input);
    bool openSelected(bool input);
    void toggleOpen(bool input);
    void reportMidiok();
    void connectControls();

    MidiioUi u;
    MidiPreferences& prefs;
    MidiHost* host;
    MidiProtocol* protocol = nullptr;
    // Declared before the service: the service is destroyed first, so no delivery outlives it.
    ReceivePath receivePath;
    std::unique_ptr<MidiService> svc;
    QTimer pollTimer;
    int pollCounter = 0;
    bool opened = false;
    bool isShownFlag = false;
    std::int32_t pointErrors = 0;
    std::int32_t secErrors = 0;
    std::int32_t frmErrors = 0;
    std::int32_t acks = 0;
    QString logPath = QStringLiteral("midiio.txt");
};
