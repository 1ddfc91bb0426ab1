// Two MIDI services offered as one.
#include "midi/midiservicechain.h"

MidiServiceChain::MidiServiceChain(std::unique_ptr<MidiService> first,
                                   std::unique_ptr<MidiService> second)
    : parts{std::move(first), std::move(second)} {
    for (auto& p : parts) {
        // Called on the part's own thread; passed on unchanged.
        p->setDataHandler([this](std::vector<std::uint8_t> bytes) { deliver(std::move(bytes)); });
        p->setErrorHandler([this](const std::string& text) { reportError(text); });
    }
}

MidiServiceChain::~MidiServiceChain() {
    for (auto& p : parts) {
        p->disconnectSource();
        p->closeDestination();
        p->setDataHandler({});
        p->setErrorHandler({});
    }
}

bool MidiServiceChain::createClient(const std::string& name) {
    up[0] = parts[0]->createClient(name);
    up[1] = parts[1]->createClient(name);
    firstSources = firstDestinations = 0;
    openOut = -1;
    return up[0] || up[1];
}

// A part without a client has no ports to create: only a part that is up reports a code.
int MidiServiceChain::createOutputPort(const std::string& name) {
    int code = 0;
    for (int i = 1; i >= 0; --i)
        if (up[i]) code = parts[i]->createOutputPort(name);
    return code;
}

int MidiServiceChain::createInputPort(const std::string& name) {
    int code = 0;
    for (int i = 1; i >= 0; --i)
        if (up[i]) code = parts[i]->createInputPort(name);
    return code;
}

bool MidiServiceChain::serviceChanged() {
    const bool a = parts[0]->serviceChanged();
    const bool b = parts[1]->serviceChanged();
    return a || b;
}

// The first part's endpoints, then the second's; firstCount notes where the second's begin.
std::vector<MidiEndpointInfo> MidiServiceChain::list(bool inputs, std::size_t& firstCount) {
    std::vector<MidiEndpointInfo> out;
    for (int i = 0; i < 2; ++i) {
        if (i == 1) firstCount = out.size();
        if (!up[i]) continue;
        for (auto& e : inputs ? parts[i]->sources() : parts[i]->destinations())
            out.push_back(std::move(e));
    }
    return out;
}

std::vector<MidiEndpointInfo> MidiServiceChain::sources() {
    return list(true, firstSources);
}

std::vector<MidiEndpointInfo> MidiServiceChain::destinations() {
    return list(false, firstDestinations);
}

int MidiServiceChain::connectSource(std::size_t index) {
    disconnectSource();
    if (index < firstSources) return parts[0]->connectSource(index);
    return parts[1]->connectSource(index - firstSources);
}

void MidiServiceChain::disconnectSource() {
    for (auto& p : parts)
        p->disconnectSource();
}

int MidiServiceChain::openDestination(std::size_t index) {
    closeDestination();
    openOut = index < firstDestinations ? 0 : 1;
    return parts[openOut]->openDestination(openOut == 0 ? index : index - firstDestinations);
}

void MidiServiceChain::closeDestination() {
    for (auto& p : parts)
        p->closeDestination();
    openOut = -1;
}

int MidiServiceChain::send(const std::uint8_t* data, std::size_t size) {
    if (openOut < 0) return -1;
    return parts[openOut]->send(data, size);
}

std::uint64_t MidiServiceChain::lostBlocks() const {
    return parts[0]->lostBlocks() + parts[1]->lostBlocks();
}

std::uint64_t MidiServiceChain::lostEvents() const {
    return parts[0]->lostEvents() + parts[1]->lostEvents();
}
