// A MIDI service whose one source and one destination are a simulated RX-9 inside the panel,
// so that the panel runs live without hardware: listed after the real ports on every run, and
// alone with "--simulate".
#pragma once

#include "midi/midiservice.h"
#include "sim/simunit.h"

#include <QElapsedTimer>
#include <QObject>
#include <QTimer>

class SimulatedMidiService : public QObject, public MidiService {
    Q_OBJECT
public:
    static constexpr const char* portName = "RX-9 Simulator";

    explicit SimulatedMidiService(QObject* parent = nullptr);

    SimUnit& unit() { return sim; }

    bool createClient(const std::string& name) override;
    int createOutputPort(const std::string& name) override;
    int createInputPort(const std::string& name) override;
    std::vector<MidiEndpointInfo> sources() override;
    std::vector<MidiEndpointInfo> destinations() override;
    // Its one port never comes or goes: listed anywhere, and nothing to announce.
    Lister lister() override;
    bool announcesPorts() const override { return true; }
    int connectSource(std::size_t index) override;
    void disconnectSource() override;
    int openDestination(std::size_t index) override;
    void closeDestination() override;
    int send(const std::uint8_t* data, std::size_t size) override;

private:
    void tick();
    void runClock();

    SimUnit sim;
    QTimer clock;
    QElapsedTimer elapsed;
    std::int64_t advancedMs = 0;
    bool sourceConnected = false;
    bool destinationOpen = false;
};
