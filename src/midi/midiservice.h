// The small MIDI-service interface under the port layer: one client, one input, one output.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

// The three texts of an endpoint the display name is built from; any may be empty.
struct MidiEndpointInfo {
    std::string model;
    std::string name;
    std::string device;
    // The simulated unit: with no port remembered it is chosen only when no other endpoint is
    // listed.
    bool preferredDefault = false;
};

class MidiService {
public:
    // Called on the service's own thread (or the caller's, for the in-process back end) with one
    // delivery's bytes.
    using DataHandler = std::function<void(std::vector<std::uint8_t>)>;
    // Called on any thread with a report the service would otherwise have printed.
    using ErrorHandler = std::function<void(const std::string&)>;

    virtual ~MidiService() = default;

    // Registers a client under name, releasing any earlier one with its ports. False when the
    // service refuses (for RtMidi: when no API opens at all).
    virtual bool createClient(const std::string& name) = 0;
    // Port creation on the client; 0 on success, otherwise the service's code.
    virtual int createOutputPort(const std::string& name) = 0;
    virtual int createInputPort(const std::string& name) = 0;

    // The endpoints in a stable order for the time of one refresh; indices below refer to the
    // last listing. The client's own ports are never listed.
    virtual std::vector<MidiEndpointInfo> sources() = 0;
    virtual std::vector<MidiEndpointInfo> destinations() = 0;

    // Connects source index to the input port (one source at a time); returns the result code.
    virtual int connectSource(std::size_t index) = 0;
    virtual void disconnectSource() = 0;
    // Makes destination index the one send() reaches; returns the output port's result code.
    virtual int openDestination(std::size_t index) = 0;
    virtual void closeDestination() = 0;
    // Sends one whole message to the open destination; 0 on success.
    virtual int send(const std::uint8_t* data, std::size_t size) = 0;

    // Called once a second on the GUI thread: true when the service itself went away or came
    // back (a JACK server that stopped or started), so the client must be created again.
    virtual bool serviceChanged() { return false; }

    // Loss counters the service keeps; 0 where it keeps none.
    virtual std::uint64_t lostBlocks() const { return 0; }
    virtual std::uint64_t lostEvents() const { return 0; }

    void setDataHandler(DataHandler h) { dataHandler = std::move(h); }
    void setErrorHandler(ErrorHandler h) { errorHandler = std::move(h); }

protected:
    void deliver(std::vector<std::uint8_t> bytes) const {
        if (dataHandler) dataHandler(std::move(bytes));
    }
    void reportError(const std::string& text) const {
        if (errorHandler) errorHandler(text);
    }

private:
    DataHandler dataHandler;
    ErrorHandler errorHandler;
};
