// Two MIDI services offered as one: the endpoints of the first, then those of the second (the
// simulated unit listed after the real ports). One source and one destination are open at a
// time, on whichever service lists them.
#pragma once

#include "midi/midiservice.h"

#include <memory>

class MidiServiceChain : public MidiService {
public:
    MidiServiceChain(std::unique_ptr<MidiService> first, std::unique_ptr<MidiService> second);
    ~MidiServiceChain() override;

    bool createClient(const std::string& name) override;
    int createOutputPort(const std::string& name) override;
    int createInputPort(const std::string& name) override;
    bool serviceChanged() override;
    std::vector<MidiEndpointInfo> sources() override;
    std::vector<MidiEndpointInfo> destinations() override;
    int connectSource(std::size_t index) override;
    void disconnectSource() override;
    int openDestination(std::size_t index) override;
    void closeDestination() override;
    int send(const std::uint8_t* data, std::size_t size) override;
    std::uint64_t lostBlocks() const override;
    std::uint64_t lostEvents() const override;

    MidiService& first() { return *parts[0]; }
    MidiService& second() { return *parts[1]; }

private:
    std::vector<MidiEndpointInfo> list(bool inputs, std::size_t& firstCount);

    std::unique_ptr<MidiService> parts[2];
    bool up[2] = {false, false};
    // How many sources and destinations the first service listed last.
    std::size_t firstSources = 0;
    std::size_t firstDestinations = 0;
    // The service whose destination is open, or -1.
    int openOut = -1;
};
