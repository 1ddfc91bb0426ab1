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
    // Only when every part that is up lists elsewhere.
    Lister lister() override;
    void adopt(const MidiListing& listing) override;
    bool announcesPorts() const override;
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
    // A listing of the chain: the parts' own, and where the second's endpoints begin.
    struct Record {
        std::optional<MidiListing> part[2];
    };
    std::vector<MidiEndpointInfo> list(bool inputs, std::size_t& firstCount);

    std::unique_ptr<MidiService> parts[2];
    bool up[2] = {false, false};
    // How many sources and destinations the first service listed last.
    std::size_t firstSources = 0;
    std::size_t firstDestinations = 0;
    // The service whose destination is open, or -1.
    int openOut = -1;
};
