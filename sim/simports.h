// rx9sim's two virtual MIDI ports: opened on one MIDI system only when both really open.
#pragma once

#include <RtMidi.h>

#include <memory>
#include <string>
#include <vector>

class SimPorts {
public:
    // What one MIDI system that was tried said: its name and why it did not open.
    struct Refusal {
        std::string system;
        std::string reason;
    };

    SimPorts();
    ~SimPorts();
    SimPorts(const SimPorts&) = delete;
    SimPorts& operator=(const SimPorts&) = delete;

    // Opens an input and an output port named portName, with clients of the given names, on api;
    // UNSPECIFIED tries each compiled MIDI system that can hold virtual ports, in RtMidi's order,
    // until one opens both. onIn receives every message on RtMidi's input thread. False when no
    // system opened both; refusals() then says why for each one tried.
    bool open(RtMidi::Api api, const std::string& portName, const std::string& inClient,
              const std::string& outClient, RtMidiIn::RtMidiCallback onIn, void* user);

    const std::vector<Refusal>& refusals() const { return refused; }
    // Valid after a successful open.
    RtMidiOut& out() { return *output; }
    RtMidi::Api api() const { return openedApi; }

    void close();

    // Where RtMidi reports a problem; public only for the plain callback that forwards to it.
    // Called on whichever thread RtMidi noticed it.
    void onError(RtMidiError::Type type, const std::string& text);

private:
    // The systems UNSPECIFIED tries, in order.
    static std::vector<RtMidi::Api> defaultOrder();
    bool openOn(RtMidi::Api api, const std::string& portName, const std::string& inClient,
                const std::string& outClient, RtMidiIn::RtMidiCallback onIn, void* user,
                std::string& reason);
    bool failedWhileOpening();

    // The first error RtMidi reported while the ports were being opened, and the last warning
    // before it (JACK's "server not running?" comes only as a warning).
    struct OpenErrors;
    std::unique_ptr<OpenErrors> errors;
    std::unique_ptr<RtMidiIn> input;
    std::unique_ptr<RtMidiOut> output;
    RtMidi::Api openedApi = RtMidi::UNSPECIFIED;
    std::vector<Refusal> refused;
};
