// The MIDI service on RtMidi, over every API the library was built with (ALSA and JACK on
// Linux, CoreMIDI on macOS, WinMM on Windows). An API that cannot open is left out silently.
#pragma once

#include "midi/midiservice.h"
#include "midi/portnames.h"

#include <RtMidi.h>

#include <atomic>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class AlsaAnnounce;
class JackWatch;

class RtMidiService : public MidiService {
public:
    // Every compiled API except the dummy one.
    RtMidiService();
    // Only the given APIs, in this order (tests use JACK alone).
    explicit RtMidiService(std::vector<RtMidi::Api> apis);
    ~RtMidiService() override;

    // The APIs that opened at the last createClient.
    std::vector<RtMidi::Api> openApis() const;

    bool createClient(const std::string& name) override;
    int createOutputPort(const std::string& name) override;
    int createInputPort(const std::string& name) override;
    std::vector<MidiEndpointInfo> sources() override;
    std::vector<MidiEndpointInfo> destinations() override;
    // Lists through the JACK watch's client (one call per side) and, for the other APIs,
    // through RtMidi objects of the listing thread's own.
    Lister lister() override;
    void adopt(const MidiListing& listing) override;
    // True while every API open announces its ports (JACK, and ALSA's sequencer) and a JACK
    // server that is wanted is there.
    bool announcesPorts() const override;
    int connectSource(std::size_t index) override;
    void disconnectSource() override;
    int openDestination(std::size_t index) override;
    void closeDestination() override;
    int send(const std::uint8_t* data, std::size_t size) override;
    // A JACK server that stopped under the client, or one that started while none was open.
    bool serviceChanged() override;

    // RtMidi reports errors by kind, not by number; the codes this service gives are
    // errorCodeBase + the kind, so they never take the values that mean "in use".
    static constexpr int errorCodeBase = 100;

private:
    struct Api {
        RtMidi::Api api;
        std::unique_ptr<RtMidiIn> in;
        std::unique_ptr<RtMidiOut> out;
    };

public:
    struct Listed {
        std::size_t api;
        std::string serviceName;
    };
    struct Record {
        std::vector<Listed> sources;
        std::vector<Listed> destinations;
    };
    struct OtherListers;

private:
    std::vector<MidiEndpointInfo> list(bool inputs, std::vector<Listed>& listed);
    std::optional<unsigned> findPort(RtMidi& port, std::size_t api, bool input,
                                     const std::string& serviceName);
    int openListed(bool input, std::size_t index, std::optional<std::size_t>& openApi);
    void release();
    // True for an API whose server has gone: its RtMidi objects must not be called any more.
    bool apiGone(std::size_t api) const;

    // RtMidi's callbacks. onMessage runs on the API's own thread; onError on whichever
    // thread the failing call ran.
    static void onMessage(double stamp, std::vector<unsigned char>* message, void* self);
    static void onError(RtMidiError::Type type, const std::string& text, void* self);

    std::vector<RtMidi::Api> wanted;
    std::vector<Api> apis;
    std::vector<Listed> listedSources;
    std::vector<Listed> listedDestinations;
    std::optional<std::size_t> inApi;
    std::optional<std::size_t> outApi;
    std::string clientName;
    std::string inPortName = "inport";
    std::string outPortName = "outport";
    std::atomic<int> lastCode{0};
    std::shared_ptr<JackWatch> jackWatch;
    std::unique_ptr<AlsaAnnounce> alsaAnnounce;
    std::shared_ptr<OtherListers> otherListers;
};
