// The unit model: the one place that holds what the unit reported, with a typed signal for
// every change and every event, and the commands every client calls. Any number of observers
// connect: the windows, rx9ctl, the setup transfer, the timecode watch, the remote control.
// It owns the protocol module, listens to the MIDI link and is the one stream of the monitor's
// entries. Qt Core only. Everything here runs on the GUI thread.
#pragma once

#include "midi/midilink.h"
#include "midi/midilinks.h"
#include "protocol/commands.h"
#include "protocol/midisr.h"
#include "protocol/monitorentry.h"
#include "protocol/replies.h"
#include "protocol/unitreports.h"
#include "utils/bytebuffer.h"

#include <QDateTime>
#include <QObject>
#include <QString>

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>

// The unit-configuration items as the unit last reported them (and as the configuration
// window last set them); 0 for an item not reported yet.
class UnitConfiguration {
public:
    static constexpr std::size_t size = midisr::uconfigSize;
    // Throws OutOfBounds for an item past the image.
    std::uint8_t item(std::size_t i) const { return image.at(i); }
    std::uint8_t operator[](std::size_t i) const { return image.at(i); }

private:
    friend class UnitModel;
    ByteBuffer image{ByteBuffer(size)};
};

class UnitModel : public QObject, private UnitReports, private MidiOut, private MidiProtocol {
    Q_OBJECT
public:
    // The state of the link as clients see it.
    enum class LinkState { open, lost, closed };

    explicit UnitModel(MidiLink& link, QObject* parent = nullptr);
    ~UnitModel() override;

    MidiLink& link() { return lnk; }
    const MidiLink& link() const { return lnk; }
    // The protocol module, for the operations the windows know it by.
    midisr& protocol() { return sr; }

    // ---- what the unit reported ----
    const std::optional<FrontPanel>& frontPanel() const { return panel; }
    const std::optional<GeneratorReset>& generatorReset() const { return reset; }
    const UnitConfiguration& configuration() const { return config; }
    std::uint8_t configItem(std::size_t i) const { return config.item(i); }
    const std::string& coreRevision() const { return corerev; }
    const std::string& mainRevision() const { return mainrev; }
    const std::optional<std::uint8_t>& inputs() const { return gpInputs; }
    // The general-purpose output bits (bit k - 1 for output k); 0 before the first report.
    std::uint8_t outputs() const { return gpOutputs; }
    // Whether the last front-panel reply said a real-time clock is fitted.
    std::optional<bool> clockFitted() const;
    // The last position, from quarter frames or a full frame, and its rate code.
    const std::optional<TimecodePosition>& position() const { return lastPosition; }

    // ---- counters of the incoming traffic ----
    std::int32_t acknowledgements() const { return acks; }
    std::int32_t sequenceErrors() const { return pointErrors; }
    std::int32_t frameErrors() const { return frmErrors; }
    std::int32_t secondErrors() const { return secErrors; }
    // Resets the three error counts, not the acknowledgements.
    void clearErrors();

    // ---- the link ----
    // Takes in now whatever has arrived from the unit and waits to be handed over.
    void takeArrived();
    LinkState linkState() const;
    bool unitAnswering() const { return !lnk.unitSilent(); }
    bool outputOpen() const { return lnk.outputOpen(); }

    // ---- time ----
    // The host's monotonic clock now, in nanoseconds; arrival times are on this clock.
    static std::int64_t monotonicNs();
    // The wall-clock time (ms since the epoch) of a monotonic time, from the reference the
    // model took when it started.
    qint64 wallMs(std::int64_t monoNs) const;

    // ---- commands (each through the protocol's builders) ----
    void pressKey(unitcmd::Key key);
    // Both refuse a timecode with hours above 23: a message, and nothing is sent.
    void locate(const std::string& tc);
    void setGeneratorReset(const std::string& tc);
    void requestGeneratorReset() override;
    // The display poll's request (the front panel, function 0).
    void pollDisplay() override;
    // "Rq Disp Data".
    void requestDisplay();
    void requestRevision();
    void requestUnitConfig(std::uint8_t start);
    void requestAllConfig();
    void selectUserConfig(std::uint8_t n);
    // Stores the value as the unit's and sends it (the configuration window's change).
    void setConfigItem(std::uint8_t item, std::uint8_t value);
    // Sends the value only; the unit's next configuration reply stores it.
    void sendConfigItem(std::uint8_t item, std::uint8_t value);
    void setDisplaySource(std::uint8_t index);
    void setClock(const QDateTime& t);
    void setOutputs(std::uint8_t bits);
    void sendGpoConfig(std::span<const std::uint8_t> body);
    void sendGpoEvent(std::span<const std::uint8_t> body);
    void mmcRead(std::uint8_t field);
    // A whole message typed by the user, sent as it stands.
    void sendMessage(const ByteBuffer& mb);

    // ---- the monitor ----
    // A line of the program's own in the monitor's stream, among the messages: what a remote
    // client asked for, for one.
    void note(const std::string& text);

signals:
    void frontPanelChanged(const FrontPanel& panel);
    void generatorResetChanged(const GeneratorReset& reset);
    // Items from start on (count of them) were reported and stored.
    void configurationChanged(std::size_t start, std::size_t count);
    // The interface or MIDI configuration reply (not kept).
    void otherConfigArrived(std::uint8_t replyCode);
    void revisionChanged(const std::string& core, const std::string& main);
    void gpioChanged(std::uint8_t inputs, std::uint8_t outputs);
    void acknowledgementArrived();
    void quarterFrameArrived(const QuarterFrame& q);
    void positionArrived(const TimecodePosition& p);
    void fullFrameArrived(const TimecodePosition& p);
    // gototc is empty when the report was too short to hold it.
    void gpoConfigReported(const std::string& gototc);
    void gpoDataReported();
    void countersChanged();
    // Something the user must be told.
    void userMessage(const QString& text);
    // One monitor entry, in or out, in the order of events.
    void monitorEntry(const monitor::Entry& entry);
    // Every received block before it is parsed, and every message handed to the link.
    void rawBlock(bool input, const ByteBuffer& bytes, std::int64_t monoNs);
    // A port opened, closed, was lost or came back, or the unit went silent or answers again.
    void linkChanged();

private:
    // UnitReports
    void frontPanel(const FrontPanel& p) override;
    void generatorReset(const GeneratorReset& r) override;
    void configItems(std::size_t start, std::span<const std::uint8_t> values) override;
    void otherConfig(std::uint8_t replyCode) override;
    void revision(const std::string& core, const std::string& main) override;
    void gpInOut(std::uint8_t inputs, std::uint8_t outputs) override;
    void acknowledged() override;
    void quarterFrame(const QuarterFrame& q) override;
    void position(const TimecodePosition& p) override;
    void fullFrame(const TimecodePosition& p) override;
    void gpoConfigReport(const std::string& gototc) override;
    void gpoDataReport() override;
    void message(const std::string& text) override;
    void traffic(monitor::Entry entry) override;
    // MidiOut
    void outlong(const ByteBuffer& mb) override;
    // MidiProtocol
    void parsemidimb3(const ByteBuffer& mb, std::int64_t arrivalNs) override;
    void parsemidi(const ByteBuffer& mb, std::int64_t arrivalNs) override;
    void pollUnitConfig(int start) override;
    void rqallconfig() override;

    MidiLink& lnk;
    midisr sr;

    std::optional<FrontPanel> panel;
    std::optional<GeneratorReset> reset;
    UnitConfiguration config;
    std::string corerev;
    std::string mainrev;
    std::optional<std::uint8_t> gpInputs;
    std::uint8_t gpOutputs = 0;
    std::optional<TimecodePosition> lastPosition;

    std::int32_t acks = 0;
    std::int32_t pointErrors = 0;
    std::int32_t frmErrors = 0;
    std::int32_t secErrors = 0;

    qint64 wallAtStart = 0;
    std::int64_t monoAtStart = 0;
};
