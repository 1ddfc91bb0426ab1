// The unit protocol module: input stream parsing, reply and time code decoding, command building.
#pragma once

#include "protocol/midi7d.h"
#include "protocol/receivers.h"
#include "utils/bytebuffer.h"

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <string>

class midisr {
public:
    // receivers is kept by reference: the application may point its members at windows later.
    explicit midisr(Receivers& receivers);

    // --- Input stream (one call per received block; no running status) ---
    void init();
    void parsemidimb3(const ByteBuffer& block);
    void parsemidi(const ByteBuffer& block);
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

    // The GPO message module, sharing this module's receivers and device id.
    midi7d& gpo7d() { return m7d; }

    // --- Module state ---
    static constexpr std::uint8_t midiidbyte = 0x7F;
    static constexpr std::uint8_t midistd = 0x20;
    static constexpr std::size_t uconfigSize = 257;

    ByteBuffer sysxmb;
    std::int32_t sysxlen = 0;
    ByteBuffer Uconfig{ByteBuffer(uconfigSize)};
    std::uint8_t gpoutdata = 0;

    std::int32_t mtclast = 0;
    std::int32_t qff = 0;
    std::int32_t qfs = 0;
    std::int32_t qfm = 0;
    std::int32_t qfh = 0;
    std::int32_t qfstd = 0;
    std::int32_t lastfrm = 0;
    std::int32_t lastsec = 0;
    std::int32_t mtcindex = 0;

private:
    void appendAssembled(std::uint8_t b);
    void assembledEnd();
    void restartAssembly();
    void decodeReply(ByteBuffer& mb, std::size_t end, std::string& label);
    void fullFrame(const ByteBuffer& mb, std::size_t end);
    void send7e(std::uint8_t code, std::initializer_list<std::uint8_t> data);
    // Shows why tc cannot be sent and returns true when its hours lie above 23.
    bool refusedHours(const std::string& tc);

    Receivers& r;
    midi7d m7d;
    // Set once an assembled message has outgrown sysxmb; its remaining bytes are dropped and
    // it is never decoded. Cleared when the next message starts.
    bool sysxoverflow = false;
};
