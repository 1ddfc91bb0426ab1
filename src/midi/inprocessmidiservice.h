// A MIDI service held in memory, for tests: the test creates the endpoints, feeds the sources
// and reads what reached each destination.
#pragma once

#include "midi/midiservice.h"

#include <cstdint>
#include <optional>
#include <vector>

class InProcessMidiService : public MidiService {
public:
    struct Endpoint {
        MidiEndpointInfo info;
        // Destinations: every message sent to it, in order.
        std::vector<std::vector<std::uint8_t>> received;
    };

    // What the test sets up.
    std::size_t addSource(MidiEndpointInfo info);
    std::size_t addDestination(MidiEndpointInfo info);
    void removeSource(std::size_t index);
    void removeDestination(std::size_t index);
    void clearEndpoints();
    // Delivers bytes as if source index had sent them; only while that source is connected.
    // Runs the data handler on the calling thread. Returns false when nothing was delivered.
    bool feed(std::size_t sourceIndex, std::vector<std::uint8_t> bytes);
    const Endpoint& destination(std::size_t index) const { return dests.at(index); }
    // The service itself went (every endpoint and the client with it) or came back; the next
    // serviceChanged() reports it once.
    void stopService();
    void restartService();
    // Emits a service report, as a back end does for its warnings.
    void raiseError(const std::string& text) { reportError(text); }
    // Off: the watch lists on its own thread. On: the listing is offered to another thread (the
    // endpoints as they were when the watch asked for it), and the service says it announces
    // its ports: announce() stands for the MIDI system's notice.
    bool listsElsewhere = false;
    void announce() { notice(); }

    // Failure switches and the codes the service then reports.
    bool refuseClient = false;
    int outputPortCode = 0;
    int inputPortCode = 0;
    int connectCode = 0;
    int openDestinationCode = 0;
    int sendCode = 0;
    std::uint64_t blocksLost = 0;
    std::uint64_t eventsLost = 0;

    // What the layer did.
    std::string clientName;
    int clientsCreated = 0;
    std::optional<std::size_t> connectedSource;
    std::optional<std::size_t> openDestinationIndex;

    bool createClient(const std::string& name) override;
    int createOutputPort(const std::string& name) override;
    int createInputPort(const std::string& name) override;
    bool serviceChanged() override;
    std::vector<MidiEndpointInfo> sources() override;
    std::vector<MidiEndpointInfo> destinations() override;
    Lister lister() override;
    bool announcesPorts() const override { return listsElsewhere && hasClient; }
    int connectSource(std::size_t index) override;
    void disconnectSource() override;
    int openDestination(std::size_t index) override;
    void closeDestination() override;
    int send(const std::uint8_t* data, std::size_t size) override;
    std::uint64_t lostBlocks() const override { return blocksLost; }
    std::uint64_t lostEvents() const override { return eventsLost; }

private:
    std::vector<Endpoint> srcs;
    std::vector<Endpoint> dests;
    bool hasClient = false;
    bool hasInputPort = false;
    bool hasOutputPort = false;
    bool changed = false;
    // Endpoints kept while the service is stopped.
    std::vector<Endpoint> stoppedSrcs;
    std::vector<Endpoint> stoppedDests;
};
