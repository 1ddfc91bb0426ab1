// Two MIDI services offered as one.
#include "midi/midiservicechain.h"

// Each part's data, error and notice handlers forward to the chain's own, capturing this; the
// destructor clears all three before the parts go.
MidiServiceChain::MidiServiceChain(std::unique_ptr<MidiService> first,
                                   std::unique_ptr<MidiService> second)
    : parts{std::move(first), std::move(second)} {
    for (auto& p : parts) {
        // Called on the part's own thread; passed on unchanged.
        p->setDataHandler([this](std::vector<std::uint8_t> bytes) { deliver(std::move(bytes)); });
        p->setErrorHandler([this](const std::string& text) { reportError(text); });
        p->setNoticeHandler([this] { notice(); });
    }
}

// Clearing the notice handler waits for a call under way, so no notice from a part's thread
// reaches the chain after this loop.
MidiServiceChain::~MidiServiceChain() {
    for (auto& p : parts) {
        p->disconnectSource();
        p->closeDestination();
        p->setDataHandler({});
        p->setErrorHandler({});
        p->setNoticeHandler({});
    }
}

bool MidiServiceChain::createClient(const std::string& name) {
    // Both parts are asked even when the first refuses; up records which have a client, and only
    // those are listed, ported or asked for a lister.
    up[0] = parts[0]->createClient(name);
    up[1] = parts[1]->createClient(name);
    // The old split between the parts no longer holds; until the next listing every index routes
    // to the second part.
    firstSources = firstDestinations = 0;
    openOut = -1;
    return up[0] || up[1];
}

// A part without a client has no ports to create: only a part that is up reports a code.
int MidiServiceChain::createOutputPort(const std::string& name) {
    int code = 0;
    // The second part is asked first, so the first part's code wins when it is up: first 0 and
    // second -5 gives 0; neither up gives 0.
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
    // Both are called, with no short cut, so each part's once-a-second check runs even when the
    // first reports a change.
    const bool a = parts[0]->serviceChanged();
    const bool b = parts[1]->serviceChanged();
    return a || b;
}

// The first part's endpoints, then the second's; firstCount notes where the second's begin.
std::vector<MidiEndpointInfo> MidiServiceChain::list(bool inputs, std::size_t& firstCount) {
    std::vector<MidiEndpointInfo> out;
    for (int i = 0; i < 2; ++i) {
        // firstCount is taken before the up check, so it is the first part's count, or 0 when the
        // first is down: 3 first sources and 1 second gives indices 0 to 2 for the first and 3 for
        // the second's 0.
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

MidiService::Lister MidiServiceChain::lister() {
    // If any part that is up lists only on its own thread, the whole chain does too; a part that
    // is down leaves its slot empty and is skipped.
    Lister parts_[2];
    for (int i = 0; i < 2; ++i) {
        if (!up[i]) continue;
        parts_[i] = parts[i]->lister();
        if (!parts_[i]) return {};
    }
    // Runs on the listing thread: each part's listing is kept whole in the record so adopt can
    // hand it back, and one part failing fails the whole listing.
    return [a = std::move(parts_[0]), b = std::move(parts_[1])]() -> std::optional<MidiListing> {
        auto record = std::make_shared<Record>();
        MidiListing out;
        const Lister* each[2] = {&a, &b};
        for (int i = 0; i < 2; ++i) {
            if (!*each[i]) continue;
            record->part[i] = (*each[i])();
            if (!record->part[i]) return std::nullopt;
            for (const auto& e : record->part[i]->sources)
                out.sources.push_back(e);
            for (const auto& e : record->part[i]->destinations)
                out.destinations.push_back(e);
        }
        out.record = record;
        return out;
    };
}

void MidiServiceChain::adopt(const MidiListing& listing) {
    // The record must come from this chain's lister; a listing without one changes nothing.
    const auto* record = static_cast<const Record*>(listing.record.get());
    if (!record) return;
    // The split comes from the first part's listing, or stays 0 when that part had none.
    firstSources = firstDestinations = 0;
    if (record->part[0]) {
        parts[0]->adopt(*record->part[0]);
        firstSources = record->part[0]->sources.size();
        firstDestinations = record->part[0]->destinations.size();
    }
    if (record->part[1]) parts[1]->adopt(*record->part[1]);
}

// A part that is not up may come up: only the slow listing would notice.
bool MidiServiceChain::announcesPorts() const {
    // True only when both parts are up and both announce.
    for (int i = 0; i < 2; ++i)
        if (!up[i] || !parts[i]->announcesPorts()) return false;
    return true;
}

int MidiServiceChain::connectSource(std::size_t index) {
    // Both parts are disconnected, as the source open before may be on the other part.
    disconnectSource();
    if (index < firstSources) return parts[0]->connectSource(index);
    // With firstSources 3, index 4 becomes the second part's 1.
    return parts[1]->connectSource(index - firstSources);
}

void MidiServiceChain::disconnectSource() {
    for (auto& p : parts)
        p->disconnectSource();
}

int MidiServiceChain::openDestination(std::size_t index) {
    closeDestination();
    // openOut is set before the open is tried, and send uses it whatever the open returned.
    openOut = index < firstDestinations ? 0 : 1;
    return parts[openOut]->openDestination(openOut == 0 ? index : index - firstDestinations);
}

void MidiServiceChain::closeDestination() {
    for (auto& p : parts)
        p->closeDestination();
    openOut = -1;
}

int MidiServiceChain::send(const std::uint8_t* data, std::size_t size) {
    // -1 when no destination is open.
    if (openOut < 0) return -1;
    return parts[openOut]->send(data, size);
}

std::uint64_t MidiServiceChain::lostBlocks() const {
    // The sum over both parts, up or not.
    return parts[0]->lostBlocks() + parts[1]->lostBlocks();
}

std::uint64_t MidiServiceChain::lostEvents() const {
    return parts[0]->lostEvents() + parts[1]->lostEvents();
}
