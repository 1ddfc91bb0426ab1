// The MIDI input stream as the unit sends it, cut into blocks of any size: the stream parser and
// every decoder behind it, reporting to a receiver that checks what it is handed and stores the
// configuration items as the unit model does.
//
// Input: one byte that selects nothing (it once held the windows' state, which the decoders no
// longer read; the corpus keeps it), then blocks, each a length byte followed by its bytes: a
// length byte below C0 gives (byte & 3F) + 1 bytes, C0 or more the whole rest of the input.
#include "fuzzcheck.h"

#include "protocol/midisr.h"
#include "protocol/unitreports.h"

#include <cstring>
#include <string>

namespace {

// HH:MM:SS:FF as the decoders build it: two characters per field, each "0" + a digit of a value
// that a seven- or eight-bit field can hold (so 0-9 and, for tens above 9, the characters after).
bool positionText(const std::string& t) {
    if (t.size() != 11) return false;
    for (std::size_t i = 0; i < t.size(); ++i) {
        if (i % 3 == 2) {
            if (t[i] != ':') return false;
        } else if (t[i] < '0' || t[i] > '0' + 25) {
            return false;
        }
    }
    return true;
}

struct CheckingReports : UnitReports, MidiOut {
    // The arrival time of the block being parsed; every report made from it carries it.
    std::int64_t arrival = 0;
    ByteBuffer image{ByteBuffer(midisr::uconfigSize)};

    void outlong(const ByteBuffer& mb) override {
        FUZZ_CHECK(wellFormedMessage(mb), "a malformed message was handed to the output");
    }
    void frontPanel(const FrontPanel& p) override {
        FUZZ_CHECK(p.config <= 15 && p.format <= 15 && p.mode <= 127, "front panel field range");
    }
    void generatorReset(const GeneratorReset&) override {}
    // As the unit model stores them: an item past the image throws after the earlier ones.
    void configItems(std::size_t start, std::span<const std::uint8_t> values) override {
        FUZZ_CHECK(start <= 0xFF, "a start index beyond one byte");
        for (std::size_t i = 0; i < values.size(); ++i)
            image[start + i] = values[i];
    }
    void otherConfig(std::uint8_t code) override {
        FUZZ_CHECK(code == 0x26 || code == 0x2C, "another configuration reply of a third kind");
    }
    void revision(const std::string& core, const std::string& main) override {
        FUZZ_CHECK(core.rfind("Core ", 0) == 0, "core revision text");
        FUZZ_CHECK(main.empty() || main.rfind("Main ", 0) == 0, "main revision text");
    }
    void gpInOut(std::uint8_t, std::uint8_t) override {}
    void acknowledged() override {}
    void quarterFrame(const QuarterFrame& q) override {
        FUZZ_CHECK(q.piece == q.data >> 4, "quarter frame piece");
        FUZZ_CHECK(q.monoNs == arrival, "a quarter frame without its block's arrival");
    }
    void position(const TimecodePosition& p) override { checkPosition(p); }
    void fullFrame(const TimecodePosition& p) override { checkPosition(p); }
    void gpoConfigReport(const std::string& t) override {
        FUZZ_CHECK(t.empty() || (t.size() == 11 && t[2] == ':' && t[5] == ':' && t[8] == ':'),
                   "go-to time");
    }
    void gpoDataReport() override {}
    void message(const std::string& text) override {
        FUZZ_CHECK(text.rfind("Unrecognised midi data - ", 0) == 0, "unexpected message");
    }
    void traffic(monitor::Entry e) override {
        FUZZ_CHECK(e.direction == monitor::Direction::in, "a received entry marked as sent");
        FUZZ_CHECK(e.monoNs == arrival, "an entry without its block's arrival");
        const std::string text = monitor::monitorText(e);
        FUZZ_CHECK(!text.empty(), "empty monitor text");
        if (e.form == monitor::Form::position)
            FUZZ_CHECK(text.rfind("MTCpoz: ", 0) == 0 && positionText(text.substr(8)),
                       "position entry text");
        // Received system-exclusive messages are listed only while the monitor shows.
        if (e.form == monitor::Form::sysex || e.form == monitor::Form::overflow)
            FUZZ_CHECK(e.whileShown, "a system-exclusive entry listed while the monitor is hidden");
    }

private:
    void checkPosition(const TimecodePosition& p) {
        FUZZ_CHECK(positionText(p.text()), "position text");
        FUZZ_CHECK(p.rateCode >= 0 && p.rateCode <= 3, "time code rate code outside 0-3");
        FUZZ_CHECK(p.monoNs == arrival, "a position without its block's arrival");
    }
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FuzzInput in(data, size);
    CheckingReports r;
    (void)in.byte();
    midisr m(r, r);
    m.init();

    while (!in.empty()) {
        const std::uint8_t len = in.byte();
        std::size_t got = 0;
        const std::uint8_t* bytes = in.take(len >= 0xC0 ? in.remaining() : (len & 0x3F) + 1u, got);
        if (got == 0) break;
        ++r.arrival;
        try {
            m.parsemidimb3(ByteBuffer(bytes, got), r.arrival);
        } catch (const OutOfBounds&) {
            // The documented reaction to a reply whose fields lie outside the buffers: the
            // operation is abandoned and the failure report shows it; the panel goes on.
        }
        FUZZ_CHECK(m.sysxmb.size() <= 128, "the assembly buffer grew");
        FUZZ_CHECK(m.sysxlen >= 0 && static_cast<std::size_t>(m.sysxlen) <= m.sysxmb.size(),
                   "the assembled length lies outside the assembly buffer");
    }
    return 0;
}
