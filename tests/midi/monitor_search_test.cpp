// The monitor's search of text against the row's whole text, over rows of every form, as the
// view reads them from the store.
#include "midiwindow/monitorrows.h"
#include "protocol/monitorsearch.h"

#include <gtest/gtest.h>

#include <random>
#include <set>

namespace {

using monitor::Direction;
using monitor::Entry;
using monitor::Form;
using Bytes = std::vector<std::uint8_t>;

Entry in(Form form, Bytes b) {
    return monitor::inbound(form, b, 0);
}
Entry out(Form form, Bytes b) {
    return monitor::outbound(form, b, 0);
}
Entry noted(Entry e, std::string note) {
    e.note = std::move(note);
    return e;
}

std::string lower(std::string s) {
    for (char& c : s)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return s;
}

// What a search of text found before it learned to build only part of a row's text: the whole
// text in lower case (wholeText), searched for the trimmed text in lower case.
bool foundInWholeText(const std::string& wholeText, std::string typed) {
    const std::size_t first = typed.find_first_not_of(" \t");
    if (first == std::string::npos) return false;
    typed = typed.substr(first, typed.find_last_not_of(" \t") + 1 - first);
    return wholeText.find(lower(typed)) != std::string::npos;
}

Bytes longReply(std::size_t size) {
    Bytes b(size);
    for (std::size_t i = 0; i < size; ++i)
        b[i] = static_cast<std::uint8_t>(i * 37 % 128);
    b.front() = 0xF0;
    b[1] = 0x7E;
    b[3] = 0x2E;
    b.back() = 0xF7;
    return b;
}

// Rows of every form, with the labels, notes and lengths that change what their text is made
// of: dumps short enough for a text to span, long ones (one kept in a block of its own by the
// store), notes with words, digits, blanks and letters past ASCII, positions with fields past 99.
std::vector<Entry> rowsOfEveryForm() {
    std::vector<Entry> rows = {
        noted(in(Form::sysex, {0xF0, 0x7E, 0x7F, 0x25, 0x09, 0x00, 0x02, 0xF7}),
              "01:10:20:28 Unit Config AB F7"),
        noted(in(Form::sysex, {0xF0, 0x7E, 0x7F, 0x2E, 0x0B, 0x20, 0x00, 0xF7}),
              "\xC3\x87 00:00:00:00"),
        noted(in(Form::sysex, {0xF0, 0x7E, 0x7F, 0x55, 0xF7}), "x"),
        in(Form::sysex, {0xF0, 0x7E, 0x7F, 0x40, 0x01, 0xF7}),
        in(Form::sysex, {0xF0, 0x7D, 0x7F, 0x03, 0x00, 0xF7}),
        in(Form::sysex, {0xF0, 0x7D, 0x7F, 0x04, 0x01, 0x02, 0xF7}),
        in(Form::sysex, {0xF0, 0x7D, 0x7F, 0x09, 0xF7}),
        in(Form::sysex, {0xF0, 0x7F, 0x7F, 0x01, 0x01, 0x21, 0x0A, 0x14, 0x1C, 0xF7}),
        in(Form::sysex, {0xF0, 0x7F, 0x7F, 0x06, 0x02, 0xF7}),
        in(Form::sysex, {0xF0, 0x7F, 0x7F, 0x07, 0xF7}),
        in(Form::sysex, {0xF0, 0x43, 0x10, 0xF7}),
        in(Form::sysex, {0xF0, 0xF7}),
        in(Form::sysex, {0xF0}),
        in(Form::sysex, {}),
        noted(in(Form::sysex, longReply(300)), "10:00:00:00"),
        noted(in(Form::sysex, longReply(2000)), "10:00:00:01"),
        in(Form::sysex, Bytes(700, 0x7F)),
        in(Form::channel, {0xF8}),
        in(Form::channel, {0xFE}),
        in(Form::channel, {0x80, 0x3C, 0x40}),
        in(Form::channel, {0x90, 0x3C, 0x7F}),
        in(Form::channel, {0xA0, 0x3C, 0x10}),
        in(Form::channel, {0xBF, 0x07, 0x64}),
        in(Form::channel, {0xC0, 0x05}),
        in(Form::channel, {0xD0, 0x40}),
        in(Form::channel, {0xE0, 0x00, 0x40}),
        in(Form::channel, {0xF1, 0x23}),
        in(Form::channel, {0xF2, 0x10, 0x20}),
        in(Form::channel, {}),
        in(Form::position, {1, 10, 20, 28}),
        in(Form::position, {0, 0, 0, 0}),
        in(Form::position, {199, 255, 100, 99}),
        in(Form::position, {7}),
        noted(in(Form::overflow, {}), "65536"),
        out(Form::sent, {0xF0, 0x7E, 0x7F, 0x0E, 0x02, 0x00, 0x01, 0x00, 0xF7}),
        out(Form::sent, {0xFA}),
        out(Form::notSentClosed, {0xF0, 0x7E, 0x7F, 0x11, 0x00, 0xF7}),
        out(Form::notSentLost, {0xB0, 0x40}),
        out(Form::notSentIncomplete, {0xF0, 0x7E}),
        out(Form::notSentRefused, {0xF0, 0x7E, 0x7F, 0x15, 0x01, 0x08, 0x00, 0xF7}),
        monitor::portLine(Direction::out, "outport: lost RX-9:MIDI 1 (F0 7E)", 0),
        monitor::portLine(Direction::in, "", 0),
        noted(out(Form::service, {}), "ALSA: Device Busy (F0 7E)"),
    };
    // Each of the unit's replies, with its label.
    for (std::uint8_t code = 0x20; code <= 0x30; ++code)
        rows.push_back(noted(in(Form::sysex, {0xF0, 0x7E, 0x7F, code, 0x01, 0xF7}),
                             "00:00:0" + std::to_string(code % 10)));
    // Messages of random bytes and lengths, with notes of random printable text.
    std::mt19937 random(9);
    for (int i = 0; i < 40; ++i) {
        Bytes b(random() % 24);
        for (auto& x : b)
            x = static_cast<std::uint8_t>(random() % 4 == 0 ? 0xF0 + random() % 16
                                                            : random() % 128);
        if (!b.empty() && i % 2 == 0) b.front() = 0xF0;
        Entry e = i % 3 == 0 ? out(Form::sent, b) : in(i % 3 == 1 ? Form::sysex : Form::channel, b);
        for (std::size_t n = random() % 12; n > 0; --n)
            e.note += static_cast<char>(' ' + random() % 95);
        rows.push_back(e);
    }
    return rows;
}

} // namespace

// The search builds only the part of a row's text that can hold what it seeks, and skips rows
// that cannot hold it at all. Whatever is typed (any piece of any row's text, in capitals, with
// a character changed, or text no row holds), it finds in every row, read from the store as the
// view reads it, exactly what searching the row's whole text finds.
TEST(MonitorSearch, FindsWhatTheWholeRowTextHolds) {
    const std::vector<Entry> entries = rowsOfEveryForm();
    MonitorRows rows;
    std::vector<std::string> wholeTexts;
    for (const Entry& e : entries) {
        rows.insertTop(e);
        wholeTexts.push_back(lower(monitor::monitorText(e)));
    }
    std::set<std::string> typed = {
        "unit config", "config zz", "xyz", "7e7f",
        "f0 7e 7",     " 7e 7f 2",  "e 7", "0 0",
        "\t:",         "mtcpoz: 0", "g",   "parsesysx: f0 7e 7f 25 09 00 02 f7 unit config 01:"};
    for (const Entry& e : entries) {
        const std::string text = monitor::monitorText(e);
        for (const std::size_t length : {1, 2, 3, 4, 5, 7, 10, 13, 20, 40, 1000})
            for (std::size_t at = 0; at < text.size(); at += 1 + at / 64) {
                std::string piece = text.substr(at, length);
                typed.insert(piece);
                for (char& c : piece)
                    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
                typed.insert(piece);
                piece[0] = piece[0] == 'Q' ? 'R' : 'Q';
                typed.insert(piece);
            }
    }
    std::size_t textQueries = 0, found = 0;
    std::string scratch;
    for (const std::string& t : typed) {
        const monitor::Query q(t);
        if (q.seeksBytes()) continue;
        ++textQueries;
        for (std::size_t i = 0; i < entries.size(); ++i) {
            const bool want = foundInWholeText(wholeTexts[i], t);
            found += want;
            const MonitorRows::Row r = rows.row(rows.oldestId() + i);
            ASSERT_EQ(q.matches(r.form, r.bytes, r.note, scratch), want)
                << "\"" << t << "\" in \"" << wholeTexts[i].substr(0, 120) << "\"";
        }
    }
    // Both outcomes, many times over.
    EXPECT_GT(textQueries, 5000u);
    EXPECT_GT(found, 5000u);
    EXPECT_GT(textQueries * entries.size() - found, 100000u);
}
