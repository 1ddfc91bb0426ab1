// The simulated RX-9 unit: fed the MIDI bytes a panel sends, it answers as the unit does.
#pragma once

#include "simgenerator.h"
#include "simgpo.h"
#include "simrtc.h"
#include "simtimecode.h"

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

// Not thread-safe: feed(), advance() and every setter must come from one thread, and the sender
// is called on that thread, from inside feed() and advance().
class SimUnit {
public:
    // Receives every message the unit sends, each one complete (a whole SysEx, or F1 xx).
    using Sender = std::function<void(std::vector<std::uint8_t>)>;

    static constexpr int itemCount = 257; // unit configuration items 0–256
    static constexpr int userConfigCount = 4;
    static constexpr int displayModeCount = 22;  // display modes 0–21
    static constexpr int itemReference = 0;      // 0 Video, 1 Word Clock, 2 From Source
    static constexpr int itemSource = 1;         // 0 Virtual Machine … 5 Biphase
    static constexpr int itemFrameRate = 2;      // 0 = 24, 1 = 25, 2 = 30 drop, 3 = 30 fps
    static constexpr int itemSelected = 11;      // 0 Virtual Machine, 1 Generator, … 5 Test
    static constexpr int itemAdvanced = 13;      // the configuration window's Advanced key
    static constexpr int itemDisplaySource = 15; // 0 Selected, 1 Midi, 2 USB, 3 LTC
    static constexpr int interfacePageSize = 24; // interface configuration bytes 0–23
    static constexpr int midiPageSize = 16;      // MIDI configuration bytes 0–15
    static constexpr std::size_t maxSysexSize = 256;

    enum Key { KeyUp = 1, KeyRight = 2, KeyLeft = 3, KeyDown = 4 };

    explicit SimUnit(Sender sender = {});

    void setSender(Sender sender) { send = std::move(sender); }

    // One block as a MIDI port delivers it: a whole message, a piece of a SysEx, or several
    // messages. SysEx is assembled across blocks; anything malformed is dropped.
    void feed(const std::uint8_t* data, std::size_t size);
    void feed(const std::vector<std::uint8_t>& block) { feed(block.data(), block.size()); }

    // Moves the unit's time on: generator and its time code, output pulses, real-time clock.
    void advance(std::int64_t milliseconds);

    // State, for the program that serves the unit and for tests.
    std::uint8_t deviceId() const { return id; }
    int displayMode() const { return mode; }
    void setDisplayMode(int m);
    int userConfig() const { return activeConfig; }
    void selectUserConfig(int config);
    bool rtcFitted() const { return hasRtc; }
    void setRtcFitted(bool fitted) { hasRtc = fitted; }
    std::uint8_t item(int index) const;
    void setItem(int index, std::uint8_t value);
    std::uint8_t interfaceConfig(int index) const;
    std::uint8_t midiConfig(int index) const;
    std::uint8_t inputs() const { return gpi; }
    void setInputs(std::uint8_t bits);
    std::uint8_t outputs() const { return gpo.outputs(); }
    const SimGpo& gpoState() const { return gpo; }
    const SimGenerator& generator() const { return gen; }
    void setGeneratorRunning(bool run);
    void locate(const SimTimecode& tc);
    // Faults in the time code for tests and demonstrations (rx9sim --fault), each where the
    // next quarter-frame cycle begins: the last position once more, a jump by frames, and a
    // change of rate (the frame-rate item follows it).
    void repeatPosition() { gen.repeatAtNextCycle(); }
    void jumpFrames(std::int64_t frames) { gen.jumpAtNextCycle(frames); }
    void changeRate(FrameRate r);
    SimTimecode generatorReset() const { return genReset; }
    SimTimecode locatePoint() const { return locatePt; }
    const SimRtc& rtc() const { return clock; }
    SimRtc& rtc() { return clock; }

    // The eleven data bytes of the front-panel reply: lamps, eight characters, configuration and
    // display format, RTC-fitted bit and display mode.
    std::vector<std::uint8_t> frontPanelData() const;

private:
    void sendMessage(std::vector<std::uint8_t> msg);
    void handleSysex(const std::vector<std::uint8_t>& msg);
    void handleUnitCommand(std::uint8_t code, const std::vector<std::uint8_t>& data);
    void handleMmc(const std::vector<std::uint8_t>& msg);
    void handleGpoMessage(const std::vector<std::uint8_t>& msg);
    void pressKey(int function);
    void sendReply(std::uint8_t code, const std::vector<std::uint8_t>& data);
    void sendAck();
    void sendGpioReport();
    void sendPage(std::uint8_t replyCode, std::uint8_t start, const std::uint8_t* page, int size);
    void applyItem(int index);
    void stepGenerator(std::int64_t milliseconds);
    std::string displayText(int& format) const;
    std::uint8_t lampBits() const;
    FrameRate rate() const { return gen.rate(); }

    Sender send;
    std::uint8_t id = 0x7F;

    // SysEx assembly across blocks.
    std::vector<std::uint8_t> sysex;
    bool inSysex = false;

    int mode = 4;
    int page = 0;
    int activeConfig = 0;
    bool hasRtc = true;
    std::array<std::array<std::uint8_t, itemCount>, userConfigCount> items{};
    std::array<std::uint8_t, interfacePageSize> interfacePage{};
    std::array<std::uint8_t, midiPageSize> midiPage{};
    std::array<std::uint8_t, 10> revision{};
    std::uint8_t gpi = 0;
    SimGpo gpo;
    SimGenerator gen;
    SimTimecode genReset{1, 0, 0, 0};
    SimTimecode locatePt{0, 0, 0, 0};
    SimRtc clock;
};
