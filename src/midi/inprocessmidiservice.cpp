// The in-memory MIDI service used by the tests.
#include "midi/inprocessmidiservice.h"

// The returned index is the endpoint's position in srcs; removing an earlier source moves later
// sources down by one.
std::size_t InProcessMidiService::addSource(MidiEndpointInfo info) {
    srcs.push_back({std::move(info), {}});
    return srcs.size() - 1;
}

std::size_t InProcessMidiService::addDestination(MidiEndpointInfo info) {
    dests.push_back({std::move(info), {}});
    return dests.size() - 1;
}

// index must be below the current count. Any removal drops the connected source, whichever one it
// was, so a test has to connect again.
void InProcessMidiService::removeSource(std::size_t index) {
    srcs.erase(srcs.begin() + static_cast<std::ptrdiff_t>(index));
    connectedSource.reset();
}

// Likewise, any removal of a destination closes the open destination.
void InProcessMidiService::removeDestination(std::size_t index) {
    dests.erase(dests.begin() + static_cast<std::ptrdiff_t>(index));
    openDestinationIndex.reset();
}

void InProcessMidiService::clearEndpoints() {
    srcs.clear();
    dests.clear();
    connectedSource.reset();
    openDestinationIndex.reset();
}

// The endpoints move into the stopped lists, and the client and both ports are gone. refuseClient
// makes createClient fail until restartService, and changed makes the next serviceChanged return
// true once.
void InProcessMidiService::stopService() {
    stoppedSrcs = std::move(srcs);
    stoppedDests = std::move(dests);
    srcs.clear();
    dests.clear();
    connectedSource.reset();
    openDestinationIndex.reset();
    hasClient = hasInputPort = hasOutputPort = false;
    refuseClient = true;
    changed = true;
}

// Brings back the endpoints kept by stopService and allows a client again. The client and ports
// are not rebuilt here, so the layer must call createClient and the port calls again.
void InProcessMidiService::restartService() {
    srcs = std::move(stoppedSrcs);
    dests = std::move(stoppedDests);
    stoppedSrcs.clear();
    stoppedDests.clear();
    refuseClient = false;
    changed = true;
}

// Reads and clears the flag: a second call after a single change returns false.
bool InProcessMidiService::serviceChanged() {
    const bool was = changed;
    changed = false;
    return was;
}

// An empty connectedSource compares unequal to any index, so nothing is delivered while no source
// is connected.
bool InProcessMidiService::feed(std::size_t sourceIndex, std::vector<std::uint8_t> bytes) {
    if (!hasInputPort || connectedSource != sourceIndex) return false;
    deliver(std::move(bytes));
    return true;
}

// Every call, even a refused one, drops both ports and the source and destination selections.
// clientsCreated counts only successful calls.
bool InProcessMidiService::createClient(const std::string& name) {
    hasClient = !refuseClient;
    hasInputPort = hasOutputPort = false;
    connectedSource.reset();
    openDestinationIndex.reset();
    if (!hasClient) return false;
    clientName = name;
    ++clientsCreated;
    return true;
}

// The port counts as made only with a client and an outputPortCode of 0; the test's code is
// returned as it is.
int InProcessMidiService::createOutputPort(const std::string&) {
    hasOutputPort = hasClient && outputPortCode == 0;
    return outputPortCode;
}

int InProcessMidiService::createInputPort(const std::string&) {
    hasInputPort = hasClient && inputPortCode == 0;
    return inputPortCode;
}

std::vector<MidiEndpointInfo> InProcessMidiService::sources() {
    std::vector<MidiEndpointInfo> out;
    for (const auto& e : srcs)
        out.push_back(e.info);
    return out;
}

std::vector<MidiEndpointInfo> InProcessMidiService::destinations() {
    std::vector<MidiEndpointInfo> out;
    for (const auto& e : dests)
        out.push_back(e.info);
    return out;
}

// Returns an empty Lister while listsElsewhere is off. Otherwise the lambda holds copies of the
// lists taken now, so later changes by the test do not show in that listing.
MidiService::Lister InProcessMidiService::lister() {
    if (!listsElsewhere) return {};
    MidiListing l;
    l.sources = sources();
    l.destinations = destinations();
    return [l] { return std::optional<MidiListing>(l); };
}

// An index past the end leaves the connection as it was but still returns connectCode.
int InProcessMidiService::connectSource(std::size_t index) {
    if (index < srcs.size() && connectCode == 0) connectedSource = index;
    return connectCode;
}

void InProcessMidiService::disconnectSource() {
    connectedSource.reset();
}

int InProcessMidiService::openDestination(std::size_t index) {
    if (index < dests.size() && openDestinationCode == 0) openDestinationIndex = index;
    return openDestinationCode;
}

void InProcessMidiService::closeDestination() {
    openDestinationIndex.reset();
}

// A nonzero sendCode takes precedence over every other check. Without an output port or an open
// destination within range the result is -1. On success the bytes are copied as one message into
// that destination's received list.
int InProcessMidiService::send(const std::uint8_t* data, std::size_t size) {
    if (sendCode != 0) return sendCode;
    if (!hasOutputPort || !openDestinationIndex || *openDestinationIndex >= dests.size()) return -1;
    dests[*openDestinationIndex].received.emplace_back(data, data + size);
    return 0;
}
