// The message a user types into the MIDI window's test sender: whatever the window accepts must
// be the bytes typed and one well-formed MIDI message; whatever it refuses is refused with a
// message and nothing sent.
//
// Input: one byte of choices (bit 0: the loop-back test mode on), then the typed text.
#include "fuzzcheck.h"
#include "qtapp.h"

#include "dialogrecorder.h"
#include "linkfixture.h"

#include "midi/inprocessmidiservice.h"
#include "midi/midilink.h"
#include "midiwindow/midiio.h"
#include "unit/unitmodel.h"

#include <QLineEdit>

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace {

// The bytes of a text of hexadecimal bytes, each one or two digits, separated by single blanks
// (one blank may end the text); nothing for any other text.
std::optional<std::vector<std::uint8_t>> typedBytes(const std::string& text) {
    std::vector<std::uint8_t> out;
    std::size_t pos = 0;
    while (pos < text.size()) {
        std::size_t blank = text.find(' ', pos);
        if (blank == std::string::npos) blank = text.size();
        const std::string token = text.substr(pos, blank - pos);
        if (token.empty() || token.size() > 2) return std::nullopt;
        unsigned v = 0;
        for (char c : token) {
            int d;
            if (c >= '0' && c <= '9')
                d = c - '0';
            else if (c >= 'a' && c <= 'f')
                d = c - 'a' + 10;
            else if (c >= 'A' && c <= 'F')
                d = c - 'A' + 10;
            else
                return std::nullopt;
            v = v * 16 + static_cast<unsigned>(d);
        }
        out.push_back(static_cast<std::uint8_t>(v));
        pos = blank + 1;
    }
    return out;
}

// The window on the in-memory service with one unit connected, and the unit model behind it
// for the loop-back mode, made once.
struct Rig {
    Rig() {
        auto s = std::make_unique<InProcessMidiService>();
        svc = s.get();
        svc->addSource({"U", "in", ""});
        svc->addDestination({"U", "out", ""});
        link = std::make_unique<MidiLink>(std::move(s), prefs, &host);
        unit = std::make_unique<UnitModel>(*link);
        window = std::make_unique<midiio>(*link, *unit);
        link->Refreshmidi();
        FUZZ_CHECK(link->outputOpen(), "the output did not open");
    }
    PrefsRecorder prefs;
    HostRecorder host;
    InProcessMidiService* svc = nullptr;
    std::unique_ptr<MidiLink> link;
    std::unique_ptr<UnitModel> unit;
    std::unique_ptr<midiio> window;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzzApplication();
    // A fresh window now and then, so that the messages the service keeps stay few.
    static Rig* rig = nullptr;
    static int runs = 0;
    if (!rig || ++runs % 20000 == 0) {
        delete rig;
        rig = new Rig;
    }
    static DialogRecorder* dialogs = new DialogRecorder;
    FuzzInput in(data, size);
    const bool loopback = in.byte() & 1;
    std::size_t got = 0;
    const auto* text = reinterpret_cast<const char*>(in.take(in.remaining(), got));

    rig->link->setLoopback(loopback);
    rig->window->ui().midistring->setText(QString::fromUtf8(text, static_cast<qsizetype>(got)));
    // What the field holds is what was typed (the field takes a limited length).
    const std::string typed = rig->window->ui().midistring->text().toStdString();
    const std::size_t sentBefore = rig->svc->destination(0).received.size();
    dialogs->messages.clear();
    try {
        rig->window->sendmidi_Action();
    } catch (const OutOfBounds&) {
        // Looped back, the typed bytes run through the reply decoder, which abandons a reply
        // whose fields lie outside the message; the failure report shows it.
        FUZZ_CHECK(loopback, "an index outside a buffer without the loop-back");
    }
    const auto& received = rig->svc->destination(0).received;
    const std::size_t sent = received.size() - sentBefore;
    FUZZ_CHECK(sent <= 1, "one click sent more than one message");

    const auto bytes = typedBytes(typed);
    if (loopback) {
        FUZZ_CHECK(sent == 0, "a looped-back message reached the output");
        if (!typed.empty())
            FUZZ_CHECK(bytes.has_value() == dialogs->messages.isEmpty(),
                       "a text was refused without a message, or taken with one");
    } else if (sent == 1) {
        FUZZ_CHECK(wellFormedMessage(received.back()), "a malformed message was sent");
        FUZZ_CHECK(bytes && *bytes == received.back(), "the bytes sent are not the bytes typed");
        FUZZ_CHECK(dialogs->messages.isEmpty(), "a message box for a message that was sent");
    } else {
        FUZZ_CHECK(!bytes || !wellFormedMessage(*bytes),
                   "a well-formed typed message was not sent");
        if (!typed.empty())
            FUZZ_CHECK(dialogs->messages.size() == 1, "a text was refused without a message");
    }
    return 0;
}
