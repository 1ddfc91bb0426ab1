// The unit's command and reply codes and its front-panel keys, by name: the one place the
// numbers of the unit's command set are written. No Qt.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

namespace unitcmd {

// Codes of the F0 7E commands the panel sends (byte 3).
enum class Command : std::uint8_t {
    setUnitConfig = 0x05,         // item, value
    storeConfig = 0x07,           // after every setUnitConfig
    setOutputs = 0x0A,            // general-purpose output bits
    frontPanel = 0x0E,            // function, value: keys, configuration choice, display poll
    setClock = 0x0F,              // seven BCD bytes
    requestRevision = 0x11,       // answered by Reply::revision
    requestUnitConfig = 0x15,     // start index; answered by Reply::unitConfig
    requestInterface = 0x16,      // start index; answered by Reply::interfaceConfig
    requestMidiConfig = 0x1C,     // start index; answered by Reply::midiConfig
    requestDisplay = 0x1E,        // answered by Reply::frontPanel
    requestGeneratorReset = 0x1F, // answered by Reply::generatorReset
    setGeneratorReset = 0x20,     // four BCD bytes
};

// Codes of the F0 7E replies the unit sends (byte 3).
enum class Reply : std::uint8_t {
    revision = 0x21,
    unitConfig = 0x25,
    interfaceConfig = 0x26,
    syncError = 0x27,
    systemStatus = 0x28,
    errorMessage = 0x29,
    rs422Status = 0x2A,
    rs422Ready = 0x2B,
    midiConfig = 0x2C,
    midiReady = 0x2D,
    frontPanel = 0x2E,
    gpInOut = 0x2F,
    generatorReset = 0x40,
    // Two codes that carry no reply data at all.
    ignored = 0x7E,
    acknowledge = 0x7F,
};

// The functions of Command::frontPanel (byte 5).
enum class Function : std::uint8_t {
    display = 0, // the display poll, with value 1
    up = 1,
    right = 2,
    left = 3,
    down = 4,
    userConfig = 5, // with the configuration 0-3 as value
};

// The unit's four cursor keys.
enum class Key : std::uint8_t {
    up = static_cast<std::uint8_t>(Function::up),
    right = static_cast<std::uint8_t>(Function::right),
    left = static_cast<std::uint8_t>(Function::left),
    down = static_cast<std::uint8_t>(Function::down),
};

// The main window's four key buttons, left to right: right, left, up, down.
inline constexpr std::array<Key, 4> panelKeys{Key::right, Key::left, Key::up, Key::down};

// The configuration requests of the full refresh, in the order they are sent: unit
// configuration from 0 and 8, interface from 0, 8 and 16, MIDI from 0 and 8; then the revision.
struct ConfigRequest {
    Command code;
    std::uint8_t start;
};
inline constexpr std::array<ConfigRequest, 7> refreshRequests{{
    {Command::requestUnitConfig, 0},
    {Command::requestUnitConfig, 8},
    {Command::requestInterface, 0},
    {Command::requestInterface, 8},
    {Command::requestInterface, 16},
    {Command::requestMidiConfig, 0},
    {Command::requestMidiConfig, 8},
}};

// The configuration item the MIDI window's display-source menu sets.
inline constexpr std::uint8_t displaySourceItem = 0x0F;

// Codes of the F0 7D GPO messages (byte 3).
enum class Gpo : std::uint8_t {
    config = 0x01,       // sent: the GPO configuration
    event = 0x02,        // sent: one GPO event
    configReport = 0x03, // received: the configuration as the unit holds it
    dataReport = 0x04,   // received: one event as the unit holds it
};

// The key's name as rx9ctl and remote clients spell it ("up", "down", "left", "right").
constexpr std::string_view keyName(Key k) {
    switch (k) {
    case Key::up:
        return "up";
    case Key::right:
        return "right";
    case Key::left:
        return "left";
    case Key::down:
        return "down";
    }
    return "";
}

constexpr std::optional<Key> keyFromName(std::string_view name) {
    for (Key k : {Key::up, Key::down, Key::left, Key::right})
        if (keyName(k) == name) return k;
    return std::nullopt;
}

constexpr std::uint8_t code(Command c) {
    return static_cast<std::uint8_t>(c);
}
constexpr std::uint8_t code(Reply r) {
    return static_cast<std::uint8_t>(r);
}
constexpr std::uint8_t code(Function f) {
    return static_cast<std::uint8_t>(f);
}
constexpr std::uint8_t code(Key k) {
    return static_cast<std::uint8_t>(k);
}
constexpr std::uint8_t code(Gpo g) {
    return static_cast<std::uint8_t>(g);
}

} // namespace unitcmd
