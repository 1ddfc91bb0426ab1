// The simulated RX-9 unit: fed the MIDI bytes a panel sends, it answers as the unit does.
#include "simunit.h"

#include "protocol/replies.h"

#include "sim7bit.h"

#include <algorithm>

namespace {

constexpr std::uint8_t allCall = 0x7F;

// Unit command codes (F0 7E id code n data F7) and the codes of the unit's replies.
enum : std::uint8_t {
    cmdSetItem = 0x05,
    cmdCommit = 0x07,
    cmdSetOutputs = 0x0A,
    cmdFrontPanel = 0x0E,
    cmdSetRtc = 0x0F,
    cmdRevision = 0x11,
    cmdUnitConfig = 0x15,
    cmdInterfaceConfig = 0x16,
    cmdMidiConfig = 0x1C,
    cmdDisplayData = 0x1E,
    cmdGenResetRequest = 0x1F,
    cmdGenResetSet = 0x20,
    replyRevision = 0x21,
    replyUnitConfig = 0x25,
    replyInterfaceConfig = 0x26,
    replyMidiConfig = 0x2C,
    replyFrontPanel = 0x2E,
    replyGpio = 0x2F,
    replyGenReset = 0x40,
    ack = 0x7F,
};

// Front-panel functions of command 0x0E.
enum : std::uint8_t { fnDisplayRequest = 0, fnSelectConfig = 5 };

// Display modes that the keys and the display source refer to.
enum : int {
    modeVirtualMachine = 0,
    modeDinMidi = 1,
    modeUsbMidi = 2,
    modeLtc = 3,
    modeGenerator = 4,
    modeLtcUser = 5,
    modeRtc = 6,
    modeBiphase = 7,
    modeConfig = 8,
    modeLocatePoint = 9,
    modeSetRtc = 10,
    modeRefFreq = 11,
    modeWordClock = 12,
    modeLastPhase = 15,
};

// Format nibble of the front-panel reply: 0 shows the characters as a timecode, 1–8 put a point
// after that many characters, 9 shows them as they are.
constexpr int formatTimecode = 0;
constexpr int formatPlain = 9;

std::string twoDigits(int v) {
    return {static_cast<char>('0' + (v / 10) % 10), static_cast<char>('0' + v % 10)};
}

} // namespace

SimUnit::SimUnit(Sender sender) : send(std::move(sender)) {
    for (auto& set : items) {
        set.fill(0);
        set[itemReference] = 2; // From Source
        set[itemSource] = 0;    // virtual machine
        set[itemFrameRate] = 1; // 25 frames per second
        set[itemSelected] = 1;  // generator
        set[itemDisplaySource] = 0;
    }
    // Interface page: USB MIDI on, DIN MIDI on, LTC output on, LTC level 2, RS422 off.
    interfacePage = {1, 1, 1, 2, 0};
    // MIDI page: device id, time code on DIN, time code on USB, MMC on.
    midiPage = {0x7F, 1, 1, 1};
    // Hardware 01.00, core 02.10 build 00.2A, main 01.05 build 00.13.
    revision = {0x01, 0x00, 0x02, 0x10, 0x00, 0x2A, 0x01, 0x05, 0x00, 0x13};
    gen.setRate(frameRateFromItem(items[0][itemFrameRate]));
    gen.locate(genReset);
    gen.setRunning(true);
}

// ---- input ------------------------------------------------------------------------------------

void SimUnit::feed(const std::uint8_t* data, std::size_t size) {
    if (!data) return;
    for (std::size_t i = 0; i < size; ++i) {
        const std::uint8_t b = data[i];
        if (b >= 0xF8) continue; // real-time bytes may sit anywhere, even inside a SysEx
        if (b == 0xF0) {
            sysex.assign(1, b);
            inSysex = true;
            continue;
        }
        if (!inSysex) continue; // channel and system-common messages mean nothing to the unit
        if (b == 0xF7) {
            sysex.push_back(b);
            inSysex = false;
            handleSysex(sysex);
            sysex.clear();
        } else if ((b & 0x80) || sysex.size() >= maxSysexSize - 1) {
            // A status byte cuts the SysEx short; an overlong one is no message of ours.
            inSysex = false;
            sysex.clear();
        } else {
            sysex.push_back(b);
        }
    }
}

// msg is a whole SysEx: F0, data bytes below 0x80, F7.
void SimUnit::handleSysex(const std::vector<std::uint8_t>& msg) {
    if (msg.size() < 5) return;
    const std::uint8_t target = msg[2];
    if (target != allCall && target != id) return;
    switch (msg[1]) {
    case 0x7E: {
        // F0 7E id code n <n bytes packed 8 to 7> F7
        if (msg.size() < 6) return;
        const auto data = sim7bit::unpack(msg.data() + 5, msg.size() - 6, msg[4]);
        if (data) handleUnitCommand(msg[3], *data);
        break;
    }
    case 0x7F:
        handleMmc(msg);
        break;
    case 0x7D:
        handleGpoMessage(msg);
        break;
    default:
        break;
    }
}

void SimUnit::handleUnitCommand(std::uint8_t code, const std::vector<std::uint8_t>& d) {
    switch (code) {
    case cmdSetItem: // item, value → store, then F0 7E id 7F 00 F7
        if (d.size() != 2) return;
        setItem(d[0], d[1]);
        sendAck();
        break;
    case cmdCommit:
        sendAck();
        break;
    case cmdSetOutputs: // output bits → set them, then report inputs and outputs
        if (d.size() != 1) return;
        gpo.setOutputs(d[0]);
        sendGpioReport();
        break;
    case cmdFrontPanel: // function, value
        if (d.size() != 2) return;
        if (d[0] == fnDisplayRequest)
            sendReply(replyFrontPanel, frontPanelData());
        else if (d[0] >= KeyUp && d[0] <= KeyDown && d[1] != 0) // value 0 presses nothing
            pressKey(d[0]);
        else if (d[0] == fnSelectConfig)
            selectUserConfig(d[1]);
        break;
    case cmdSetRtc: // hour minute second year month day weekday, BCD
        if (d.size() == 7 && hasRtc) clock.setFromBcd(d.data());
        break;
    case cmdRevision:
        if (d.empty()) sendReply(replyRevision, {revision.begin(), revision.end()});
        break;
    case cmdUnitConfig:
        if (d.size() == 1) sendPage(replyUnitConfig, d[0], items[activeConfig].data(), itemCount);
        break;
    case cmdInterfaceConfig:
        if (d.size() == 1)
            sendPage(replyInterfaceConfig, d[0], interfacePage.data(), interfacePageSize);
        break;
    case cmdMidiConfig:
        if (d.size() == 1) sendPage(replyMidiConfig, d[0], midiPage.data(), midiPageSize);
        break;
    case cmdDisplayData:
        if (d.empty()) sendReply(replyFrontPanel, frontPanelData());
        break;
    case cmdGenResetRequest:
        if (d.empty())
            sendReply(replyGenReset, {toBcdByte(genReset.hours), toBcdByte(genReset.minutes),
                                      toBcdByte(genReset.seconds), toBcdByte(genReset.frames)});
        break;
    case cmdGenResetSet: // hh mm ss ff, BCD
        if (d.size() == 4) {
            const auto tc = SimTimecode::fromBcd(d.data());
            if (tc && tc->validAt(rate())) genReset = *tc;
        }
        break;
    default:
        break;
    }
}

// F0 7F id 06 cmd … F7. Standard time code fields: hr = 0 tt hhhhh, mn = 0 c mmmmmm,
// sc = 0 k ssssss, fr = 0 g i fffff; only the value bits count.
void SimUnit::handleMmc(const std::vector<std::uint8_t>& msg) {
    if (msg.size() < 6 || msg[3] != 0x06) return;
    switch (msg[4]) {
    case 0x01: // stop
        if (msg.size() == 6) setGeneratorRunning(false);
        break;
    case 0x02: // play
    case 0x03: // deferred play
        if (msg.size() == 6) setGeneratorRunning(true);
        break;
    case 0x44: { // locate: 44 06 01 hr mn sc fr sf — target form
        if (msg.size() != 13 || msg[5] != 0x06 || msg[6] != 0x01) return;
        const SimTimecode tc{msg[7] & 0x1F, msg[8] & 0x3F, msg[9] & 0x3F, msg[10] & 0x1F};
        if (!tc.validAt(FrameRate::Fps30)) return;
        locatePt = tc.normalisedTo(rate());
        locate(locatePt);
        break;
    }
    case 0x42: { // read: 42 count field… → F0 7F id 07 01 hr mn sc fr st F7 for field 01
        if (msg.size() < 7 || msg.size() != 7u + msg[5]) return;
        if (std::find(msg.begin() + 6, msg.end() - 1, 0x01) == msg.end() - 1) return;
        const SimTimecode pos = gen.position();
        sendMessage({0xF0, 0x7F, id, 0x07, 0x01,
                     static_cast<std::uint8_t>(pos.hours | static_cast<int>(rate()) << 5),
                     static_cast<std::uint8_t>(pos.minutes), static_cast<std::uint8_t>(pos.seconds),
                     static_cast<std::uint8_t>(pos.frames), 0x00, 0xF7});
        break;
    }
    default:
        break;
    }
}

// F0 7D id 01 <12-byte configuration> F7 → F0 7D id 03 <the same 12 bytes> F7
// F0 7D id 02 <index, HHMMSSFF digits, mask> F7 → F0 7D id 04 <the same 10 bytes> F7
void SimUnit::handleGpoMessage(const std::vector<std::uint8_t>& msg) {
    const std::vector<std::uint8_t> body(msg.begin() + 4, msg.end() - 1);
    std::uint8_t reply = 0;
    if (msg[3] == 0x01 && gpo.storeConfig(body)) reply = 0x03;
    if (msg[3] == 0x02 && gpo.storeEvent(body)) reply = 0x04;
    if (!reply) return;
    std::vector<std::uint8_t> out{0xF0, 0x7D, id, reply};
    out.insert(out.end(), body.begin(), body.end());
    out.push_back(0xF7);
    sendMessage(std::move(out));
}

// ---- keys and state ---------------------------------------------------------------------------

// Up and down step through the display modes (wrapping). Left and right act within a mode:
// Generator — right starts or stops the generator, left resets it to the generator-reset time;
// RTC and Set RTC — both switch between time and date; Config — step the user configuration;
// Set Locate Point — right locates the generator there, left takes the generator's position.
void SimUnit::pressKey(int function) {
    const bool right = function == KeyRight;
    switch (function) {
    case KeyUp:
        setDisplayMode((mode + 1) % displayModeCount);
        return;
    case KeyDown:
        setDisplayMode((mode + displayModeCount - 1) % displayModeCount);
        return;
    default:
        break;
    }
    switch (mode) {
    case modeGenerator:
        if (right)
            setGeneratorRunning(!gen.running());
        else
            locate(genReset);
        break;
    case modeRtc:
    case modeSetRtc:
        page = 1 - page;
        break;
    case modeConfig:
        selectUserConfig((activeConfig + (right ? 1 : userConfigCount - 1)) % userConfigCount);
        break;
    case modeLocatePoint:
        if (right)
            locate(locatePt);
        else
            locatePt = gen.position();
        break;
    default:
        break;
    }
}

void SimUnit::setDisplayMode(int m) {
    if (m < 0 || m >= displayModeCount) return;
    mode = m;
    page = 0;
}

void SimUnit::selectUserConfig(int config) {
    if (config < 0 || config >= userConfigCount) return;
    activeConfig = config;
    applyItem(itemFrameRate);
}

std::uint8_t SimUnit::item(int index) const {
    return index >= 0 && index < itemCount ? items[activeConfig][index] : 0;
}

void SimUnit::setItem(int index, std::uint8_t value) {
    if (index < 0 || index >= itemCount) return;
    items[activeConfig][index] = value;
    applyItem(index);
}

std::uint8_t SimUnit::interfaceConfig(int index) const {
    return index >= 0 && index < interfacePageSize ? interfacePage[index] : 0;
}

std::uint8_t SimUnit::midiConfig(int index) const {
    return index >= 0 && index < midiPageSize ? midiPage[index] : 0;
}

// What an item does besides being stored: the frame rate drives the generator, and choosing a
// display source shows that source's display mode.
void SimUnit::applyItem(int index) {
    const std::uint8_t v = items[activeConfig][index];
    if (index == itemFrameRate) {
        gen.setRate(frameRateFromItem(v));
        if (!genReset.validAt(rate())) genReset = genReset.normalisedTo(rate());
    } else if (index == itemDisplaySource) {
        static constexpr int selectedModes[] = {
            modeVirtualMachine, modeGenerator, modeLtcUser, modeRtc, modeBiphase, modeRefFreq};
        const std::uint8_t sel = items[activeConfig][itemSelected];
        if (v == 0) setDisplayMode(sel < 6 ? selectedModes[sel] : modeGenerator);
        if (v == 1) setDisplayMode(modeDinMidi);
        if (v == 2) setDisplayMode(modeUsbMidi);
        if (v == 3) setDisplayMode(modeLtc);
    }
}

// Inputs 6, 7 and 8 stop the generator, locate it to the GPO locate point and start it, on
// their rising edge, unless the GPI mask turns that input's function off (input 8 has no mask).
void SimUnit::setInputs(std::uint8_t bits) {
    const std::uint8_t rising = bits & ~gpi & ~gpo.config().gpiDisabledMask;
    const bool changed = bits != gpi;
    gpi = bits;
    if (rising & 0x20) setGeneratorRunning(false);
    if ((rising & 0x40) && gpo.config().locatePoint) locate(*gpo.config().locatePoint);
    if (rising & 0x80) setGeneratorRunning(true);
    if (changed) sendGpioReport();
}

void SimUnit::setGeneratorRunning(bool run) {
    const bool stopping = gen.running() && !run;
    gen.setRunning(run);
    if (stopping && gpo.generatorStopped()) sendGpioReport();
}

void SimUnit::changeRate(FrameRate r) {
    items[activeConfig][itemFrameRate] = static_cast<std::uint8_t>(r);
    gen.changeRateAtNextCycle(r);
    if (!genReset.validAt(r)) genReset = genReset.normalisedTo(r);
}

void SimUnit::locate(const SimTimecode& tc) {
    gen.locate(tc);
    sendMessage(gen.fullFrameMessage());
}

// ---- time -------------------------------------------------------------------------------------

void SimUnit::advance(std::int64_t milliseconds) {
    const SimGenerator::QuarterFrameSink quarterFrame = [this](std::uint8_t b) {
        sendMessage({0xF1, b});
    };
    const SimGenerator::FrameSink framePassed = [this](const SimTimecode& from,
                                                       const SimTimecode& to) {
        if (gpo.framePassed(from, to)) sendGpioReport();
    };
    // One millisecond at a time, so that pulses, frames and the clock interleave as in real time.
    for (std::int64_t t = 0; t < milliseconds; ++t) {
        if (gpo.advance(1)) sendGpioReport();
        gen.advance(1, quarterFrame, framePassed);
        clock.advance(1);
    }
}

// ---- output -----------------------------------------------------------------------------------

// Every message leaves through here; a SysEx with a data byte of 0x80 or more is never sent.
void SimUnit::sendMessage(std::vector<std::uint8_t> msg) {
    if (msg.empty()) return;
    if (msg.front() == 0xF0) {
        if (msg.size() < 2 || msg.back() != 0xF7) return;
        if (std::any_of(msg.begin() + 1, msg.end() - 1, [](std::uint8_t b) { return b & 0x80; }))
            return;
    }
    if (send) send(std::move(msg));
}

// F0 7E id code n <data packed 8 to 7> F7
void SimUnit::sendReply(std::uint8_t code, const std::vector<std::uint8_t>& data) {
    sendMessage(sim7bit::message7e(id, code, data));
}

// F0 7E id 7F 00 F7
void SimUnit::sendAck() {
    sendReply(ack, {});
}

// F0 7E id 2F 02 <inputs, outputs packed> F7
void SimUnit::sendGpioReport() {
    sendReply(replyGpio, {gpi, gpo.outputs()});
}

// F0 7E id code n <start, up to eight values, packed> F7 — the values from index start on that
// lie inside the page.
void SimUnit::sendPage(std::uint8_t replyCode, std::uint8_t start, const std::uint8_t* values,
                       int size) {
    std::vector<std::uint8_t> data{start};
    for (int i = start; i < size && i < start + 8; ++i)
        data.push_back(values[i]);
    sendReply(replyCode, data);
}

// ---- front panel ------------------------------------------------------------------------------

// Lamps: bits 7–4 the display source (LTC, USB, MIDI, SELECTED), bits 3–0 the standard
// (SMPE, DROP, 25, 24).
std::uint8_t SimUnit::lampBits() const {
    static constexpr std::uint8_t sourceLamp[] = {0x10, 0x20, 0x40, 0x80};
    const std::uint8_t source = items[activeConfig][itemDisplaySource];
    std::uint8_t bits = source < 4 ? sourceLamp[source] : 0;
    switch (rate()) {
    case FrameRate::Fps24:
        bits |= 0x01;
        break;
    case FrameRate::Fps25:
        bits |= 0x02;
        break;
    case FrameRate::Fps30Drop:
        bits |= 0x0C;
        break;
    case FrameRate::Fps30:
        bits |= 0x08;
        break;
    }
    return bits;
}

std::string SimUnit::displayText(int& format) const {
    format = formatTimecode;
    switch (mode) {
    case modeVirtualMachine:
    case modeDinMidi:
    case modeUsbMidi:
    case modeGenerator:
        return gen.position().digits();
    case modeLtc:
    case modeBiphase:
        return "--------"; // no signal at the input
    case modeLtcUser:
        format = formatPlain;
        return "00000000";
    case modeRtc:
    case modeSetRtc: {
        format = formatPlain;
        if (!hasRtc) return "No RTC  ";
        const auto& t = clock.now();
        if (page == 0)
            return twoDigits(t.hour) + "-" + twoDigits(t.minute) + "-" + twoDigits(t.second);
        return twoDigits(t.day) + "-" + twoDigits(t.month) + "-" + twoDigits(t.year);
    }
    case modeConfig:
        format = formatPlain;
        return "Config " + std::to_string(activeConfig + 1);
    case modeLocatePoint:
        return locatePt.digits();
    case modeRefFreq: // the frame rate in hertz, four decimals
        format = 4;
        switch (rate()) {
        case FrameRate::Fps24:
            return "  240000";
        case FrameRate::Fps25:
            return "  250000";
        case FrameRate::Fps30Drop:
            return "  299700";
        case FrameRate::Fps30:
            return "  300000";
        }
        return "  250000";
    case modeWordClock:
        format = 4;
        return "  480000"; // 48 kHz
    default:
        if (mode <= modeLastPhase) {
            format = 6; // phase in frames, two decimals
            return "     000";
        }
        return "00000000"; // difference between two sources
    }
}

// The layout is the panel's own (protocol/replies.h): the unit and the panel read one table.
std::vector<std::uint8_t> SimUnit::frontPanelData() const {
    int format = 0;
    std::string text = displayText(format);
    text.resize(8, ' ');
    FrontPanel panel;
    panel.lamps = lampBits();
    std::copy(text.begin(), text.end(), panel.chars.begin());
    panel.config = static_cast<std::uint8_t>(activeConfig);
    panel.format = static_cast<std::uint8_t>(format);
    panel.rtcFitted = hasRtc;
    panel.mode = static_cast<std::uint8_t>(mode);
    const auto d = panel.data();
    return {d.begin(), d.end()};
}
