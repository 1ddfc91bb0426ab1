// A datagram to the remote control, from its bytes through the checks and handlers the server
// runs: nothing crashes; whatever reaches the unit is one well-formed message of a command the
// remote control offers, every field in range; nothing reaches it while control is off or for a
// datagram that is dropped; every answer is itself OSC.
//
// Input: one byte of choices (bit 0: control on; bit 1: the sender is not loopback and not
// allowed; bit 2: the unit has reported a clock fitted), then the datagram.
#include "fuzzcheck.h"

#include "midi/inprocessmidiservice.h"
#include "midi/midilink.h"
#include "prefsrecorder.h"
#include "remote/osccore.h"
#include "unit/unitmodel.h"

#include <QCoreApplication>

#include <memory>
#include <vector>

namespace {

using Bytes = std::vector<std::uint8_t>;

bool bcd(std::uint8_t b, int high) {
    return (b >> 4) <= 9 && (b & 0x0F) <= 9 && (b >> 4) * 10 + (b & 0x0F) <= high;
}

// The data bytes of F0 7E id code n packed F7, unpacked: each group of up to seven bytes is
// followed by a byte holding their bit 7, the first byte's in the group's highest used bit.
// Nothing when the length does not match n.
std::optional<Bytes> unpack(const Bytes& m) {
    if (m.size() < 6) return std::nullopt;
    const std::size_t n = m[4];
    const std::size_t groups = (n + 6) / 7;
    if (m.size() != 6 + n + groups) return std::nullopt;
    Bytes out;
    for (std::size_t first = 0; first < n; first += 7) {
        const std::size_t start = 5 + first + first / 7;
        const std::size_t k = std::min<std::size_t>(7, n - first);
        const std::uint8_t high = m[start + k];
        for (std::size_t j = 0; j < k; ++j)
            out.push_back(static_cast<std::uint8_t>(m[start + j] |
                                                    ((high >> (k - 1 - j)) & 1 ? 0x80 : 0)));
    }
    return out;
}

// One message a remote command may send, with every field in range.
bool remoteCommandBytes(const Bytes& m) {
    if (!wellFormedMessage(m)) return false;
    // MMC locate: F0 7F id 06 44 06 01 hr mn sc fr sf F7, hours with the rate bits 0x20.
    if (m.size() == 13 && m[1] == 0x7F && m[3] == 0x06 && m[4] == 0x44)
        return m[5] == 0x06 && m[6] == 0x01 && (m[7] & 0x60) == 0x20 && (m[7] & 0x1F) <= 23 &&
               m[8] <= 59 && m[9] <= 59 && m[10] <= 29 && m[11] == 0;
    if (m.size() < 6 || m[1] != 0x7E || m[2] != 0x7F) return false;
    const auto d = unpack(m);
    if (!d) return false;
    switch (m[3]) {
    case 0x05: // set a configuration item
        return d->size() == 2 && (*d)[0] <= 127 && (*d)[1] <= 127;
    case 0x07: // store it
    case 0x1F: // read the generator-reset time back
        return d->empty();
    case 0x0A: // outputs
        return d->size() == 1 && (*d)[0] <= 127;
    case 0x0E: // a front-panel key
        return d->size() == 2 && (*d)[0] >= 1 && (*d)[0] <= 4 && (*d)[1] == 1;
    case 0x20: // generator-reset time, BCD
        return d->size() == 4 && bcd((*d)[0], 23) && bcd((*d)[1], 59) && bcd((*d)[2], 59) &&
               bcd((*d)[3], 29);
    case 0x0F: // the clock, BCD: hour, minute, second, year, month, day, weekday
        return d->size() == 7 && bcd((*d)[0], 23) && bcd((*d)[1], 59) && bcd((*d)[2], 59) &&
               bcd((*d)[3], 99) && bcd((*d)[4], 12) && (*d)[4] != 0 && bcd((*d)[5], 31) &&
               (*d)[5] != 0 && (*d)[6] >= 1 && (*d)[6] <= 7;
    default:
        return false;
    }
}

struct Rig {
    Rig() {
        if (!QCoreApplication::instance()) {
            static int argc = 1;
            static char name[] = "rx9fuzz";
            static char* argv[] = {name, nullptr};
            new QCoreApplication(argc, argv);
        }
        auto s = std::make_unique<InProcessMidiService>();
        svc = s.get();
        svc->addSource({"RX-9", "MIDI", ""});
        svc->addDestination({"RX-9", "MIDI", ""});
        link = std::make_unique<MidiLink>(std::move(s), prefs);
        link->setPolling(false);
        unit = std::make_unique<UnitModel>(*link);
        link->start();
        core = std::make_unique<osc::Core>(
            *unit, [this](const osc::Peer&, const Bytes& packet) { answers.push_back(packet); });
    }
    void panel(bool clock) {
        // Front-panel reply, mode 4, with or without the clock fitted.
        svc->feed(0, {0xF0, 0x7E, 0x7F, 0x2E, 0x0B, 0x25, 0x30, 0x31, 0x30, 0x32, 0x30, 0x33,
                      0x40, 0x30, 0x34, 0x20, 0x03, static_cast<std::uint8_t>(clock ? 0x01 : 0x00),
                      0xF7});
        QCoreApplication::processEvents();
    }

    PrefsRecorder prefs;
    InProcessMidiService* svc = nullptr;
    std::unique_ptr<MidiLink> link;
    std::unique_ptr<UnitModel> unit;
    std::unique_ptr<osc::Core> core;
    std::vector<Bytes> answers;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static Rig rig;
    FuzzInput in(data, size);
    const std::uint8_t choices = in.byte();
    const bool control = choices & 1;
    const bool stranger = choices & 2;
    rig.panel(choices & 4);
    rig.core->setControl(control);
    // Each input a second after the last: a fresh rate window, which one datagram cannot fill.
    static std::int64_t nowNs = 0;
    nowNs += 1'000'000'000;
    rig.core->setClock([] { return nowNs; });
    rig.answers.clear();
    const std::size_t before = rig.svc->destination(0).received.size();
    const osc::Dropped dropsBefore = rig.core->dropped();

    std::size_t n = 0;
    const std::uint8_t* packet = in.take(in.remaining(), n);
    const osc::Peer from{stranger ? QHostAddress(QStringLiteral("198.51.100.7"))
                                  : QHostAddress(QHostAddress::LocalHost),
                         9000};
    rig.core->receive(packet, n, from);
    rig.core->clearSubscriptions();

    const auto& received = rig.svc->destination(0).received;
    const osc::Dropped& d = rig.core->dropped();
    const bool dropped = d.notAllowed + d.oversized + d.malformed + d.rateLimited !=
                         dropsBefore.notAllowed + dropsBefore.oversized + dropsBefore.malformed +
                             dropsBefore.rateLimited;
    if (!control || stranger || dropped)
        FUZZ_CHECK(received.size() == before, "nothing reaches the unit");
    if (dropped) FUZZ_CHECK(rig.answers.empty(), "a dropped datagram is not answered");
    for (std::size_t i = before; i < received.size(); ++i)
        FUZZ_CHECK(remoteCommandBytes(received[i]), "a remote command's message, in range");
    // An answer may echo the address it answers, but adds no more than its reason.
    for (const Bytes& a : rig.answers) {
        FUZZ_CHECK(a.size() <= n + 200 || a.size() <= 400, "an answer stays small");
        FUZZ_CHECK(osc::parsePacket(a.data(), a.size(), nullptr, 2 * osc::maxPacketSize),
                   "answers are OSC");
    }
    return 0;
}
