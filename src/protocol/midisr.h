// The unit protocol module: input stream parsing, reply and time code decoding, command building.
#pragma once

#include "protocol/commands.h"
#include "protocol/midi7d.h"
#include "protocol/unitreports.h"
#include "utils/bytebuffer.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <string>

// The clock fields the unit's real-time clock is set from; dayOfWeek 1 = Sunday ... 7 = Saturday.
struct ClockTime {
    int hour = 0, minute = 0, second = 0, year = 0, month = 1, day = 1, dayOfWeek = 1;
};

class midisr {
public:
    // Decoded replies go to reports, built messages to out; both are kept by reference.
    midisr(UnitReports& reports, MidiOut& out);

    // --- Input stream (one call per received block; no running status) ---
    void init();
    // arrivalNs: when the block arrived, on the host's monotonic clock; every report made from
    // the block carries it.
    void parsemidimb3(const ByteBuffer& block, std::int64_t arrivalNs = 0);
    void parsemidi(const ByteBuffer& block, std::int64_t arrivalNs);
    void parsemidi(const ByteBuffer& block) { parsemidi(block, arrivalNs); }
    void parsesyscommon(const ByteBuffer& block);
    void sysxstart(const ByteBuffer& block);
    void sysxdata(const ByteBuffer& block);

    // --- Replies (the buffer is unpacked in place; length counts the message's bytes) ---
    void parsesysx(ByteBuffer& mb, std::int32_t length);
    static void m72h8(ByteBuffer& mb);
    static void m7h8(ByteBuffer& mb, int count, std::size_t source, std::size_t destination);

    // --- MIDI time code: the data byte of one quarter frame ---
    void parseMTC(std::uint8_t b);

    // --- Commands: each builds one fresh buffer and hands it to the output ---
    static void h82m7(ByteBuffer& mb);
    void midi8bit(ByteBuffer mb);
    void mb7esend(std::uint8_t code, const ByteBuffer& data);
    void cmd7e(std::uint8_t code);
    void rqconfig(std::uint8_t code, std::uint8_t start);
    void rqallconfig();
    void cmd7e2data(std::uint8_t code, std::uint8_t b, std::uint8_t c);
    void setconfig(std::uint8_t code, std::uint8_t item, std::uint8_t value);
    void setunitconfig(std::uint8_t item, std::uint8_t value);
    // Both refuse a timecode with hours above 23: they show a message and send nothing.
    void setgenrst(const std::string& tc);
    void midilocate(const std::string& tc);
    void mmcread(std::uint8_t field);
    void setgpout(std::uint8_t bits);

    // --- The commands by name ---
    // F0 7E id 0E 02 function 01 00 F7 — one of the four front-panel keys
    void pressKey(unitcmd::Key key);
    // F0 7E id 0E 02 05 n 00 F7 — select user configuration n (0-3)
    void selectUserConfig(std::uint8_t n);
    // F0 7E id 0E 02 00 01 00 F7 — the display poll
    void pollDisplay();
    // F0 7E id 1E 00 F7 — ask for the display data
    void requestDisplay();
    // F0 7E id 1F 00 F7 — ask for the generator-reset time
    void requestGeneratorReset();
    // F0 7E id 11 00 F7 — ask for the revision
    void requestRevision();
    // F0 7E id 15 01 s 00 F7 — ask for the unit configuration from index s
    void requestUnitConfig(std::uint8_t start);
    // F0 7E id 0F 07 hh mm ss yy mo dd wd hb F7 — set the real-time clock (BCD fields)
    void setClock(const ClockTime& t);
    // The seven BCD bytes setClock sends, in order.
    static std::array<std::uint8_t, 7> clockBytes(const ClockTime& t);
    // The display-source menu of the MIDI window: item 0F set to the menu index.
    void setDisplaySource(std::uint8_t index);

    // The GPO message module, sharing this module's output and device id.
    midi7d& gpo7d() { return m7d; }

    // --- Module state ---
    static constexpr std::uint8_t midiidbyte = 0x7F;
    static constexpr std::uint8_t midistd = 0x20;
    static constexpr std::size_t uconfigSize = 257;

    ByteBuffer sysxmb;
    std::int32_t sysxlen = 0;

    std::int32_t mtclast = 0;
    std::int32_t qff = 0;
    std::int32_t qfs = 0;
    std::int32_t qfm = 0;
    std::int32_t qfh = 0;
    std::int32_t qfstd = 0;
    std::int32_t lastfrm = 0;
    std::int32_t lastsec = 0;

private:
    void appendAssembled(std::uint8_t b);
    void assembledEnd();
    void restartAssembly();
    void decodeReply(ByteBuffer& mb, std::size_t end);
    void parseUnchanged(const ByteBuffer& mb, std::int32_t length);
    void fullFrame(const ByteBuffer& mb, std::size_t end);
    void send7e(std::uint8_t code, std::initializer_list<std::uint8_t> data);
    // Shows why tc cannot be sent and returns true when its hours lie above 23.
    bool refusedHours(const std::string& tc);

    UnitReports& r;
    MidiOut& out;
    midi7d m7d;
    // The arrival of the block being parsed.
    std::int64_t arrivalNs = 0;
    // Set once an assembled message has outgrown sysxmb; its remaining bytes are dropped and
    // it is never decoded. Cleared when the next message starts.
    bool sysxoverflow = false;
};
