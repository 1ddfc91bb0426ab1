// rx9sim's two virtual MIDI ports: opened on one MIDI system only when both really open.
//
// RtMidi does not always refuse a port it could not open: with an error callback set, its JACK
// back end reports "error creating virtual port" through the callback and carries on with an
// object that serves nothing, and RtMidi falls back to another system when the one asked for is
// not compiled in. So the callback records what went wrong while the ports open, the system in
// use is checked, and JACK and ALSA are asked quietly first whether they are there at all.
#include "simports.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>

#if defined(RX9_WITH_JACK)
#include <jack/jack.h>
#endif

#if defined(__linux__)
#include <unistd.h>
#endif

struct SimPorts::OpenErrors {
    std::atomic<bool> opening{false};
    std::mutex mutex;
    std::string error;
    std::string warning;
};

namespace {

std::string systemName(RtMidi::Api api) {
    return RtMidi::getApiDisplayName(api);
}

void forwardError(RtMidiError::Type type, const std::string& text, void* self) {
    static_cast<SimPorts*>(self)->onError(type, text);
}

#if defined(RX9_WITH_JACK)
void quietJack(const char*) {}
#endif

// Empty when a JACK server answers; otherwise why not. Asked without starting a server, as
// RtMidi's JACK back end does, and without libjack's complaints on stderr.
std::string jackRefusal() {
#if defined(RX9_WITH_JACK)
    const char* named = std::getenv("JACK_DEFAULT_SERVER");
    const std::string server = named && *named ? std::string("\"") + named + "\"" : "default";
    jack_set_error_function(quietJack);
    jack_set_info_function(quietJack);
    jack_status_t status{};
    jack_client_t* probe = jack_client_open("rx9sim probe", JackNoStartServer, &status);
    if (probe) jack_client_close(probe);
    jack_set_error_function(nullptr); // libjack's own reporting again
    jack_set_info_function(nullptr);
    if (!probe) return "no JACK server answers (the " + server + " server)";
#endif
    return {};
}

// Empty when the ALSA sequencer can be opened; otherwise why not. alsa-lib prints its own
// complaint when the device is missing, so look first.
std::string alsaRefusal() {
#if defined(__linux__)
    if (access("/dev/snd/seq", R_OK | W_OK) != 0)
        return std::string("no ALSA sequencer (/dev/snd/seq: ") + std::strerror(errno) + ")";
#endif
    return {};
}

} // namespace

SimPorts::SimPorts() : errors(std::make_unique<OpenErrors>()) {}

SimPorts::~SimPorts() {
    close();
}

std::vector<RtMidi::Api> SimPorts::defaultOrder() {
    std::vector<RtMidi::Api> compiled;
    RtMidi::getCompiledApi(compiled);
    // Only these hold virtual ports; RtMidi's dummy opens nothing and says nothing of it.
    std::erase_if(compiled, [](RtMidi::Api a) {
        return a != RtMidi::LINUX_ALSA && a != RtMidi::UNIX_JACK && a != RtMidi::MACOSX_CORE;
    });
    return compiled;
}

bool SimPorts::open(RtMidi::Api api, const std::string& portName, const std::string& inClient,
                    const std::string& outClient, RtMidiIn::RtMidiCallback onIn, void* user) {
    close();
    refused.clear();
    const std::vector<RtMidi::Api> order =
        api == RtMidi::UNSPECIFIED ? defaultOrder() : std::vector<RtMidi::Api>{api};
    if (order.empty())
        refused.push_back({"MIDI", "RtMidi was built without ALSA, JACK or CoreMIDI"});
    for (const RtMidi::Api candidate : order) {
        std::string reason;
        if (openOn(candidate, portName, inClient, outClient, onIn, user, reason)) {
            openedApi = candidate;
            return true;
        }
        refused.push_back({systemName(candidate), reason});
        close();
    }
    return false;
}

bool SimPorts::openOn(RtMidi::Api api, const std::string& portName, const std::string& inClient,
                      const std::string& outClient, RtMidiIn::RtMidiCallback onIn, void* user,
                      std::string& reason) {
    std::vector<RtMidi::Api> compiled;
    RtMidi::getCompiledApi(compiled);
    if (std::find(compiled.begin(), compiled.end(), api) == compiled.end()) {
        reason = "RtMidi was built without it";
        return false;
    }
    reason = api == RtMidi::UNIX_JACK    ? jackRefusal()
             : api == RtMidi::LINUX_ALSA ? alsaRefusal()
                                         : std::string();
    if (!reason.empty()) return false;

    {
        const std::lock_guard<std::mutex> lock(errors->mutex);
        errors->error.clear();
        errors->warning.clear();
    }
    errors->opening = true;
    try {
        input = std::make_unique<RtMidiIn>(api, inClient);
        output = std::make_unique<RtMidiOut>(api, outClient);
        input->setErrorCallback(&forwardError, this);
        output->setErrorCallback(&forwardError, this);
        if (input->getCurrentApi() != api || output->getCurrentApi() != api) {
            errors->opening = false;
            reason = "RtMidi chose another MIDI system";
            return false;
        }
        input->ignoreTypes(false, false, false); // SysEx, time code and active sense all reach us
        input->setCallback(onIn, user);
        input->openVirtualPort(portName);
        if (!failedWhileOpening()) output->openVirtualPort(portName);
    } catch (const RtMidiError& e) {
        const std::lock_guard<std::mutex> lock(errors->mutex);
        if (errors->error.empty()) errors->error = e.getMessage();
    }
    errors->opening = false;
    const std::lock_guard<std::mutex> lock(errors->mutex);
    if (errors->error.empty()) return true;
    reason = errors->error;
    if (!errors->warning.empty()) reason += " (" + errors->warning + ")";
    return false;
}

bool SimPorts::failedWhileOpening() {
    const std::lock_guard<std::mutex> lock(errors->mutex);
    return !errors->error.empty();
}

void SimPorts::onError(RtMidiError::Type type, const std::string& text) {
    const bool warning = type == RtMidiError::WARNING || type == RtMidiError::DEBUG_WARNING;
    if (errors->opening) {
        const std::lock_guard<std::mutex> lock(errors->mutex);
        if (!warning && errors->error.empty()) errors->error = text;
        if (warning && errors->error.empty()) errors->warning = text;
        return;
    }
    // Once serving, a problem is one line on stderr and the unit goes on.
    if (!warning) std::fprintf(stderr, "rx9sim: MIDI: %s\n", text.c_str());
}

// Destroying an RtMidiIn closes its port and stops its thread (or JACK client), so no callback
// outlives it.
void SimPorts::close() {
    input.reset();
    output.reset();
    openedApi = RtMidi::UNSPECIFIED;
}
