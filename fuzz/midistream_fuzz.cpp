// The MIDI input stream as the unit sends it, cut into blocks of any size: the stream parser and
// every decoder behind it, with windows that check what they are handed.
//
// Input: one byte of window state (monitor shown, time code group shown, capture on, GPO editor
// shown, piece selector), then blocks, each a length byte followed by its bytes: a length byte
// below C0 gives (byte & 3F) + 1 bytes, C0 or more the whole rest of the input.
#include "fuzzcheck.h"

#include "protocol/midisr.h"
#include "protocol/receivers.h"

#include <cctype>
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

bool upperHex(const std::string& t) {
    if (t.size() != 2) return false;
    for (char c : t)
        if (!std::isdigit(static_cast<unsigned char>(c)) && (c < 'A' || c > 'F')) return false;
    return true;
}

struct CheckingWindows : MidiOut,
                         MainReceiver,
                         MonitorReceiver,
                         ConfigReceiver,
                         UnitInfoReceiver,
                         GpoReceiver,
                         MessageReceiver,
                         SetupReceiver {
    const midisr* module = nullptr;
    bool monitorShown = false, mtcbox = false, capture = false, gpoShown = false;
    int allmtc = 8;

    void outlong(const ByteBuffer& mb) override {
        FUZZ_CHECK(wellFormedMessage(mb), "a malformed message was handed to the output");
    }
    void Setled(const FrontPanel& p) override {
        FUZZ_CHECK(p.config <= 15 && p.format <= 15 && p.mode <= 127, "front panel field range");
    }
    void UpdGenrst(const GeneratorReset&) override {}
    void Updconfig() override {}
    void Dispstd(int rateCode) override {
        FUZZ_CHECK(rateCode >= 0 && rateCode <= 3, "time code rate code outside 0-3");
    }
    void setMtcdispCaption(const std::string& t) override {
        FUZZ_CHECK(positionText(t), "time code display text");
    }
    void setMpozCaption(const std::string& t) override {
        FUZZ_CHECK(gpoShown, "position display set while the GPO editor is hidden");
        FUZZ_CHECK(positionText(t), "position display text");
        mpoz = t;
    }
    std::string mpozCaption() const override { return mpoz; }

    bool fvisible() const override { return monitorShown; }
    void addInLine(const std::string& line) override {
        FUZZ_CHECK(!line.empty(), "empty monitor line");
    }
    void incack() override {}
    void pointerr() override {}
    void Frmerr() override {}
    void Secerr() override {}
    bool mtcboxVisible() const override { return mtcbox; }
    int allmtcIndex() const override { return allmtc; }
    bool mtccaptureChecked() const override { return capture; }
    void setMtcstr(int index, const std::string& text) override {
        FUZZ_CHECK(mtcbox, "capture cell set while the time code group is hidden");
        FUZZ_CHECK(index >= 0 && index <= 23, "capture cell index outside 0-23");
        FUZZ_CHECK(upperHex(text), "capture cell text is not two hexadecimal digits");
    }

    void Updconf() override {}

    void setCorerevCaption(const std::string& t) override {
        FUZZ_CHECK(t.rfind("Core ", 0) == 0, "core revision caption");
    }
    void setMainrevCaption(const std::string& t) override {
        FUZZ_CHECK(t.empty() || t.rfind("Main ", 0) == 0, "main revision caption");
    }
    void gpinDisplay(std::uint8_t) override {}

    bool gpoVisible() const override { return gpoShown; }
    void Updgpoutdata() override {
        FUZZ_CHECK(gpoShown, "GPO outputs updated while the editor is hidden");
    }
    void setGototcCaption(const std::string& t) override {
        FUZZ_CHECK(gpoShown, "go-to caption set while the GPO editor is hidden");
        FUZZ_CHECK(t.size() == 11 && t[2] == ':' && t[5] == ':' && t[8] == ':', "go-to caption");
    }
    void msgBox(const std::string& text) override {
        FUZZ_CHECK(text.rfind("Unrecognised midi data - ", 0) == 0, "unexpected message box");
    }

    void configItemsArrived(std::size_t start, std::span<const std::uint8_t> values) override {
        FUZZ_CHECK(start + values.size() <= midisr::uconfigSize,
                   "configuration items reported beyond the image");
        for (std::size_t i = 0; i < values.size(); ++i)
            FUZZ_CHECK(module->Uconfig[start + i] == values[i],
                       "a reported item differs from the stored one");
    }
    void acknowledged() override {}
    void revisionArrived(const std::string& core, const std::string& main) override {
        FUZZ_CHECK(core.rfind("Core ", 0) == 0, "core revision text");
        FUZZ_CHECK(main.empty() || main.rfind("Main ", 0) == 0, "main revision text");
    }

    std::string mpoz;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FuzzInput in(data, size);
    CheckingWindows w;
    const std::uint8_t flags = in.byte();
    w.monitorShown = flags & 1;
    w.mtcbox = flags & 2;
    w.capture = flags & 4;
    w.gpoShown = flags & 8;
    w.allmtc = (flags >> 4) % 9;

    Receivers r;
    r.out = &w;
    r.main = &w;
    r.monitor = &w;
    r.config = &w;
    r.unitInfo = &w;
    r.gpo = &w;
    r.messages = &w;
    r.setup = &w;
    midisr m(r);
    w.module = &m;
    m.init();

    while (!in.empty()) {
        const std::uint8_t len = in.byte();
        std::size_t got = 0;
        const std::uint8_t* bytes = in.take(len >= 0xC0 ? in.remaining() : (len & 0x3F) + 1u, got);
        if (got == 0) break;
        try {
            m.parsemidimb3(ByteBuffer(bytes, got));
        } catch (const OutOfBounds&) {
            // The documented reaction to a reply whose fields lie outside the buffers: the
            // operation is abandoned and the failure report shows it; the panel goes on.
        }
        FUZZ_CHECK(m.Uconfig.size() == midisr::uconfigSize, "the configuration image changed size");
        FUZZ_CHECK(m.sysxmb.size() <= 128, "the assembly buffer grew");
        FUZZ_CHECK(m.sysxlen >= 0 && static_cast<std::size_t>(m.sysxlen) <= m.sysxmb.size(),
                   "the assembled length lies outside the assembly buffer");
    }
    return 0;
}
