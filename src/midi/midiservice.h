// The small MIDI-service interface under the port layer: one client, one input, one output.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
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

// Both sides' endpoints listed together, with the service's own record of them (the names it
// opens them by), which only the service that made it reads.
struct MidiListing {
    std::vector<MidiEndpointInfo> sources;
    std::vector<MidiEndpointInfo> destinations;
    std::shared_ptr<const void> record;
};

class MidiService {
public:
    // The notice handler, shared with whatever calls it on another thread, so it can outlive
    // the service.
    struct NoticeSlot {
        std::mutex lock;
        std::function<void()> handler;
        void call() {
            std::lock_guard<std::mutex> g(lock);
            if (handler) handler();
        }
    };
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

    // A call that lists both sides on another thread while the service goes on being used on
    // its own, holding whatever it needs; empty when the service lists only on its own thread.
    // The call gives nothing when the listing failed (the service went meanwhile).
    using Lister = std::function<std::optional<MidiListing>()>;
    virtual Lister lister() { return {}; }
    // Makes a listing from lister() the last listing: the indices refer to it from now on.
    virtual void adopt(const MidiListing&) {}
    // True while the MIDI system announces ports that come and go (see setNoticeHandler), so a
    // periodic listing is only a fallback.
    virtual bool announcesPorts() const { return false; }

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
    // Called on any thread when the MIDI system announced that a port came or went, or that the
    // service itself went. Clearing it waits for a call under way.
    void setNoticeHandler(std::function<void()> h) {
        std::lock_guard<std::mutex> g(notices->lock);
        notices->handler = std::move(h);
    }

protected:
    std::shared_ptr<NoticeSlot> noticeSlot() const { return notices; }
    void notice() const { notices->call(); }

    void deliver(std::vector<std::uint8_t> bytes) const {
        if (dataHandler) dataHandler(std::move(bytes));
    }
    void reportError(const std::string& text) const {
        if (errorHandler) errorHandler(text);
    }

private:
    DataHandler dataHandler;
    ErrorHandler errorHandler;
    std::shared_ptr<NoticeSlot> notices = std::make_shared<NoticeSlot>();
};
