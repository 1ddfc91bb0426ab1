// The RtMidi back end: one RtMidiIn and one RtMidiOut per API that opens.
#include "midi/rtmidiservice.h"

#if defined(RX9_WITH_JACK)
#include <jack/jack.h>
#endif
#if defined(RX9_WITH_ALSA)
#include "midi/alsaannounce.h"
#else
// Built without ALSA's library: ALSA's ports are only listed by the timer.
class AlsaAnnounce {
public:
    bool open(std::shared_ptr<MidiService::NoticeSlot>) { return false; }
};
#endif

#include <algorithm>
#include <cstdlib>
#include <exception>

#if defined(__linux__)
#include <unistd.h>
#endif

namespace {

#if defined(RX9_WITH_JACK)
void quietJack(const char*) {}

// RtMidi warns on stderr when no JACK server runs; ask the server quietly first.
bool jackServerRuns() {
    jack_set_error_function(quietJack);
    jack_set_info_function(quietJack);
    jack_status_t status{};
    jack_client_t* probe = jack_client_open("rx9probe", JackNoStartServer, &status);
    if (!probe) return false;
    jack_client_close(probe);
    return true;
}
#endif

// The RtMidi objects of a stopped JACK server: never destroyed (see release), kept here until the
// program ends, so that they stay owned and leak checkers do not take them for lost memory.
struct GivenUp {
    std::vector<std::unique_ptr<RtMidiIn>> in;
    std::vector<std::unique_ptr<RtMidiOut>> out;
};
GivenUp& givenUp() {
    static auto* kept = new GivenUp;
    return *kept;
}

} // namespace

#if defined(RX9_WITH_JACK)
// One quiet client on the JACK server, there to learn that the server went away (RtMidi gives no
// notice of it, and a client of a stopped server must not be called again), to hear the server
// announce ports that come and go, and to list the MIDI ports in one call per side from any
// thread.
class JackWatch {
public:
    // False when no server answers. notices is called on JACK's own thread.
    bool open(std::shared_ptr<MidiService::NoticeSlot> notices) {
        noticeTo = std::move(notices);
        jack_status_t status{};
        client = jack_client_open("rx9watch", JackNoStartServer, &status);
        if (!client) return false;
        // Called on JACK's own thread when the server stops or drops the client.
        jack_on_shutdown(
            client,
            [](void* self) {
                auto* w = static_cast<JackWatch*>(self);
                w->gone = true;
                w->noticeTo->call();
            },
            this);
        jack_set_port_registration_callback(
            client,
            [](jack_port_id_t, int, void* self) {
                static_cast<JackWatch*>(self)->noticeTo->call();
            },
            this);
        if (jack_activate(client) != 0) {
            jack_client_close(client);
            client = nullptr;
            return false;
        }
        return true;
    }
    bool serverGone() const { return gone; }
    // The full names of the MIDI ports others read from (sources: their outputs) or write to;
    // nothing once the server has gone.
    std::optional<std::vector<std::string>> ports(bool sources) const {
        if (!client || gone) return std::nullopt;
        const char** names = jack_get_ports(client, nullptr, JACK_DEFAULT_MIDI_TYPE,
                                            sources ? JackPortIsOutput : JackPortIsInput);
        std::vector<std::string> out;
        if (!names) return out;
        for (const char** n = names; *n; ++n)
            out.emplace_back(*n);
        jack_free(names);
        return out;
    }
    ~JackWatch() {
        // A client of a server that has gone is left alone: libjack must not be called on it.
        if (client && !gone) jack_client_close(client);
    }

private:
    jack_client_t* client = nullptr;
    std::atomic<bool> gone{false};
    std::shared_ptr<MidiService::NoticeSlot> noticeTo;
};
#else
// Built without JACK's library: no watch, so a stopped server is noticed through RtMidi alone.
class JackWatch {
public:
    bool open(std::shared_ptr<MidiService::NoticeSlot>) { return false; }
    bool serverGone() const { return false; }
    std::optional<std::vector<std::string>> ports(bool) const { return std::nullopt; }
};
#endif

namespace {

// alsa-lib prints its own complaint when the sequencer device is missing; look first.
bool alsaSequencerPresent() {
#if defined(__linux__)
    return access("/dev/snd/seq", R_OK | W_OK) == 0;
#else
    return true;
#endif
}

bool apiCanOpen(RtMidi::Api api) {
    switch (api) {
    case RtMidi::UNIX_JACK:
#if defined(RX9_WITH_JACK)
        return jackServerRuns();
#else
        // Built without JACK's library: no quiet probe, so RtMidi's own attempt decides.
        return true;
#endif
    case RtMidi::LINUX_ALSA:
        return alsaSequencerPresent();
    case RtMidi::RTMIDI_DUMMY:
    case RtMidi::UNSPECIFIED:
        return false;
    default:
        return true;
    }
}

portnames::Suffix suffixOf(RtMidi::Api api) {
    switch (api) {
    case RtMidi::LINUX_ALSA:
        return portnames::Suffix::ClientPortIds;
    case RtMidi::WINDOWS_MM:
        return portnames::Suffix::Index;
    default:
        return portnames::Suffix::None;
    }
}

// RtMidi's objects report through this where they would otherwise print; the listing's own
// objects have nothing to tell.
void quietError(RtMidiError::Type, const std::string&, void*) {}

// One API's port names on one side: through the JACK watch's one call where there is one,
// otherwise through RtMidi's object, name by name. Nothing when the JACK server went.
std::optional<std::vector<std::string>> portNames(RtMidi::Api api, const JackWatch* jack,
                                                  RtMidi* rt, bool inputs) {
    if (api == RtMidi::UNIX_JACK && jack) return jack->ports(inputs);
    std::vector<std::string> names;
    if (!rt) return names;
    const unsigned count = rt->getPortCount();
    for (unsigned i = 0; i < count; ++i)
        names.push_back(rt->getPortName(i));
    return names;
}

// The endpoints of one API's names, the client's own ports left out.
void addEndpoints(std::size_t k, RtMidi::Api api, const std::vector<std::string>& names,
                  const std::string& clientName, const std::string& inPort,
                  const std::string& outPort, std::vector<MidiEndpointInfo>& out,
                  std::vector<RtMidiService::Listed>& listed) {
    for (const std::string& serviceName : names) {
        if (serviceName.empty()) continue; // vanished while listing
        MidiEndpointInfo info =
            portnames::fromServiceName(serviceName, RtMidi::getApiDisplayName(api), suffixOf(api));
        if (portnames::isOwnPort(info, clientName, inPort, outPort)) continue;
        listed.push_back({k, serviceName});
        out.push_back(std::move(info));
    }
}

std::vector<RtMidi::Api> compiledApis() {
    std::vector<RtMidi::Api> apis;
    RtMidi::getCompiledApi(apis);
    return apis;
}

} // namespace

// The RtMidi objects the listing thread lists the APIs other than JACK with: made there at first
// use, used only there (one listing at a time), so they never meet the service's own objects.
struct RtMidiService::OtherListers {
    std::mutex lock;
    std::vector<RtMidi::Api> apis;
    std::string clientName;
    std::vector<std::unique_ptr<RtMidiIn>> in;
    std::vector<std::unique_ptr<RtMidiOut>> out;

    RtMidi* object(std::size_t k, bool input) {
        if (in.size() < apis.size()) {
            in.resize(apis.size());
            out.resize(apis.size());
        }
        try {
            if (input && !in[k]) {
                in[k] = std::make_unique<RtMidiIn>(apis[k], clientName + " list");
                in[k]->setErrorCallback(quietError, nullptr);
            }
            if (!input && !out[k]) {
                out[k] = std::make_unique<RtMidiOut>(apis[k], clientName + " list");
                out[k]->setErrorCallback(quietError, nullptr);
            }
        } catch (const std::exception&) {
            return nullptr;
        }
        return input ? static_cast<RtMidi*>(in[k].get()) : out[k].get();
    }
};

RtMidiService::RtMidiService() : RtMidiService(compiledApis()) {}

RtMidiService::RtMidiService(std::vector<RtMidi::Api> apiList) : wanted(std::move(apiList)) {}

RtMidiService::~RtMidiService() {
    release();
}

std::vector<RtMidi::Api> RtMidiService::openApis() const {
    std::vector<RtMidi::Api> out;
    for (const auto& a : apis)
        out.push_back(a.api);
    return out;
}

void RtMidiService::release() {
    // RtMidi's JACK objects unregister their ports when destroyed, and libjack crashes on that
    // once the server has gone: those few objects are given up (kept, never destroyed) instead,
    // one pair per stopped server, as their server already took everything they held.
    for (std::size_t k = 0; k < apis.size(); ++k)
        if (apiGone(k)) {
            givenUp().in.push_back(std::move(apis[k].in));
            givenUp().out.push_back(std::move(apis[k].out));
        }
    // Destroying an RtMidiIn stops its thread (or JACK client), so no callback outlives it.
    apis.clear();
    jackWatch.reset();
    alsaAnnounce.reset();
    otherListers.reset();
    listedSources.clear();
    listedDestinations.clear();
    inApi.reset();
    outApi.reset();
}

bool RtMidiService::createClient(const std::string& name) {
    release();
    clientName = name;
    for (RtMidi::Api api : wanted) {
        if (!apiCanOpen(api)) continue;
        if (api == RtMidi::UNIX_JACK) {
            auto watch = std::make_shared<JackWatch>();
            if (!watch->open(noticeSlot())) continue;
            jackWatch = std::move(watch);
        }
        try {
            Api a{api, std::make_unique<RtMidiIn>(api, name),
                  std::make_unique<RtMidiOut>(api, name)};
            a.in->setErrorCallback(&RtMidiService::onError, this);
            a.out->setErrorCallback(&RtMidiService::onError, this);
            // RtMidi ignores SysEx, time code and real-time input unless told otherwise.
            a.in->ignoreTypes(false, false, false);
            a.in->setCallback(&RtMidiService::onMessage, this);
            apis.push_back(std::move(a));
            if (api == RtMidi::LINUX_ALSA) {
                auto announce = std::make_unique<AlsaAnnounce>();
                if (announce->open(noticeSlot())) alsaAnnounce = std::move(announce);
            }
        } catch (const RtMidiError&) {
            // This API cannot open here; the others still can.
        } catch (const std::exception&) {
        }
    }
    otherListers = std::make_shared<OtherListers>();
    otherListers->clientName = name;
    for (const auto& a : apis)
        otherListers->apis.push_back(a.api);
    return !apis.empty();
}

// RtMidi creates its ports when it connects them; creation on the client cannot fail here.
int RtMidiService::createOutputPort(const std::string& name) {
    outPortName = name;
    return apis.empty() ? errorCodeBase + RtMidiError::DRIVER_ERROR : 0;
}

int RtMidiService::createInputPort(const std::string& name) {
    inPortName = name;
    return apis.empty() ? errorCodeBase + RtMidiError::DRIVER_ERROR : 0;
}

bool RtMidiService::apiGone(std::size_t api) const {
    return apis[api].api == RtMidi::UNIX_JACK && jackWatch && jackWatch->serverGone();
}

bool RtMidiService::serviceChanged() {
    const bool jackWanted =
        std::find(wanted.begin(), wanted.end(), RtMidi::UNIX_JACK) != wanted.end();
    if (!jackWanted) return false;
    if (jackWatch) return jackWatch->serverGone();
#if defined(RX9_WITH_JACK)
    return jackServerRuns();
#else
    // Without JACK's library a server that starts later is not looked for.
    return false;
#endif
}

std::vector<MidiEndpointInfo> RtMidiService::list(bool inputs, std::vector<Listed>& listed) {
    listed.clear();
    std::vector<MidiEndpointInfo> out;
    for (std::size_t k = 0; k < apis.size(); ++k) {
        if (apiGone(k)) continue;
        RtMidi* port = inputs ? static_cast<RtMidi*>(apis[k].in.get()) : apis[k].out.get();
        const auto names = portNames(apis[k].api, jackWatch.get(), port, inputs);
        if (names)
            addEndpoints(k, apis[k].api, *names, clientName, inPortName, outPortName, out, listed);
    }
    return out;
}

std::vector<MidiEndpointInfo> RtMidiService::sources() {
    return list(true, listedSources);
}

std::vector<MidiEndpointInfo> RtMidiService::destinations() {
    return list(false, listedDestinations);
}

MidiService::Lister RtMidiService::lister() {
    if (apis.empty()) return {};
    std::vector<RtMidi::Api> kinds;
    for (const auto& a : apis)
        kinds.push_back(a.api);
    return [kinds, jack = jackWatch, others = otherListers, client = clientName,
            inPort = inPortName, outPort = outPortName]() -> std::optional<MidiListing> {
        auto record = std::make_shared<Record>();
        MidiListing l;
        std::lock_guard<std::mutex> g(others->lock);
        for (bool inputs : {true, false})
            for (std::size_t k = 0; k < kinds.size(); ++k) {
                const bool viaJack = kinds[k] == RtMidi::UNIX_JACK && jack;
                if (viaJack && jack->serverGone()) continue;
                const auto names = portNames(kinds[k], jack.get(),
                                             viaJack ? nullptr : others->object(k, inputs), inputs);
                if (!names) return std::nullopt;
                addEndpoints(k, kinds[k], *names, client, inPort, outPort,
                             inputs ? l.sources : l.destinations,
                             inputs ? record->sources : record->destinations);
            }
        l.record = record;
        return l;
    };
}

void RtMidiService::adopt(const MidiListing& listing) {
    const auto* record = static_cast<const Record*>(listing.record.get());
    if (!record) return;
    listedSources = record->sources;
    listedDestinations = record->destinations;
}

// Every open API must announce: JACK through the watch's client, ALSA through its announce
// port.
bool RtMidiService::announcesPorts() const {
    if (apis.empty()) return false;
    // A JACK server that is not there yet announces nothing: the slow listing looks for it.
    const bool jackWanted =
        std::find(wanted.begin(), wanted.end(), RtMidi::UNIX_JACK) != wanted.end();
    if (jackWanted && (!jackWatch || jackWatch->serverGone())) return false;
    for (const auto& a : apis) {
        if (a.api == RtMidi::UNIX_JACK && jackWatch && !jackWatch->serverGone()) continue;
        if (a.api == RtMidi::LINUX_ALSA && alsaAnnounce) continue;
        return false;
    }
    return true;
}

// Ports are opened by their full name: the service's numbering may have moved since listing.
// The JACK watch's listing gives the number at once (RtMidi lists in the server's order), checked
// against RtMidi's own name for it; otherwise RtMidi is asked name by name.
std::optional<unsigned> RtMidiService::findPort(RtMidi& port, std::size_t api, bool input,
                                                const std::string& serviceName) {
    if (apis[api].api == RtMidi::UNIX_JACK && jackWatch)
        if (const auto names = jackWatch->ports(input)) {
            const auto at = std::find(names->begin(), names->end(), serviceName);
            const auto i = static_cast<unsigned>(at - names->begin());
            if (at != names->end() && port.getPortName(i) == serviceName) return i;
        }
    const unsigned count = port.getPortCount();
    for (unsigned i = 0; i < count; ++i)
        if (port.getPortName(i) == serviceName) return i;
    return std::nullopt;
}

// Opens the input or output port of listed endpoint index's API on that endpoint; openApi
// becomes the API when the port opened. Returns the result code.
int RtMidiService::openListed(bool input, std::size_t index, std::optional<std::size_t>& openApi) {
    const std::vector<Listed>& listed = input ? listedSources : listedDestinations;
    if (index >= listed.size()) return errorCodeBase + RtMidiError::INVALID_PARAMETER;
    const Listed& l = listed[index];
    if (apiGone(l.api)) return errorCodeBase + RtMidiError::DRIVER_ERROR;
    RtMidi& rt = input ? static_cast<RtMidi&>(*apis[l.api].in) : *apis[l.api].out;
    const auto port = findPort(rt, l.api, input, l.serviceName);
    if (!port) return errorCodeBase + RtMidiError::INVALID_DEVICE;
    lastCode = 0;
    rt.openPort(*port, input ? inPortName : outPortName);
    if (rt.isPortOpen()) openApi = l.api;
    return lastCode;
}

int RtMidiService::connectSource(std::size_t index) {
    disconnectSource();
    return openListed(true, index, inApi);
}

void RtMidiService::disconnectSource() {
    if (inApi && !apiGone(*inApi)) apis[*inApi].in->closePort();
    inApi.reset();
}

int RtMidiService::openDestination(std::size_t index) {
    closeDestination();
    return openListed(false, index, outApi);
}

void RtMidiService::closeDestination() {
    if (outApi && !apiGone(*outApi)) apis[*outApi].out->closePort();
    outApi.reset();
}

int RtMidiService::send(const std::uint8_t* data, std::size_t size) {
    if (!outApi) return errorCodeBase + RtMidiError::INVALID_USE;
    // A stopped JACK server takes nothing; the message is refused, not lost silently.
    if (apiGone(*outApi)) return errorCodeBase + RtMidiError::DRIVER_ERROR;
    lastCode = 0;
    apis[*outApi].out->sendMessage(data, size);
    return lastCode;
}

void RtMidiService::onMessage(double, std::vector<unsigned char>* message, void* self) {
    if (!message || message->empty()) return;
    static_cast<RtMidiService*>(self)->deliver(
        std::vector<std::uint8_t>(message->begin(), message->end()));
}

void RtMidiService::onError(RtMidiError::Type type, const std::string& text, void* self) {
    auto* s = static_cast<RtMidiService*>(self);
    s->lastCode = errorCodeBase + static_cast<int>(type);
    s->reportError(text);
}
