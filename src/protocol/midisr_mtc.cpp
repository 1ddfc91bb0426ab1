// The unit protocol module: assembling MIDI time code quarter frames into positions.
#include "protocol/midisr.h"

#include "utils/qvsr.h"

namespace {

// Frames per second for an MTC rate code: 24, 25, 30 drop-frame, 30.
std::int32_t frameCount(std::int32_t rateCode) {
    switch (rateCode) {
    case 0:
        return 24;
    case 1:
        return 25;
    default:
        return 30;
    }
}

} // namespace

std::string TimecodePosition::text() const {
    std::string t;
    t.reserve(11);
    const auto two = [&t](std::int32_t v) {
        t += static_cast<char>('0' + v / 10);
        t += static_cast<char>('0' + v % 10);
    };
    two(hours);
    t += ':';
    two(minutes);
    t += ':';
    two(seconds);
    t += ':';
    two(frames);
    return t;
}

// Quarter-frame data byte 0ppp dddd: pieces 0/1 frames low/high nibble, 2/3 seconds, 4/5
// minutes, 6/7 hours; piece 7 carries 0 r r h (rr rate code, h hour bit 4). A position is
// complete, reported and checked when piece 7 arrives.
void midisr::parseMTC(std::uint8_t b) {
    const std::int32_t p = b / 16;
    const std::int32_t d = b & 0x0F;

    QuarterFrame q;
    q.data = b;
    q.piece = p;
    q.inSequence = p == ((mtclast + 1) & 7);
    q.monoNs = arrivalNs;
    mtclast = p;
    r.quarterFrame(q);

    switch (p) {
    case 0:
        qff = (qff & 0xF0) | d;
        break;
    case 1:
        qff = (qff & 0x0F) | (d << 4);
        break;
    case 2:
        qfs = (qfs & 0xF0) | d;
        break;
    case 3:
        qfs = (qfs & 0x0F) | (d << 4);
        break;
    case 4:
        qfm = (qfm & 0xF0) | d;
        break;
    case 5:
        qfm = (qfm & 0x0F) | (d << 4);
        break;
    case 6:
        qfh = (qfh & 0xF0) | d;
        break;
    case 7:
        qfh = ((qfh & 0x0F) | (d << 4)) & 0x1F;
        qfstd = (b >> 1) & 3;
        break;
    default:
        return; // 0x80 and above: not a quarter frame's data
    }
    if (p != 7) return;

    TimecodePosition pos;
    pos.hours = static_cast<std::uint8_t>(qfh);
    pos.minutes = static_cast<std::uint8_t>(qfm);
    pos.seconds = static_cast<std::uint8_t>(qfs);
    pos.frames = static_cast<std::uint8_t>(qff);
    pos.rateCode = qfstd;
    pos.monoNs = arrivalNs;

    // One complete position spans two frames.
    const std::int32_t count = frameCount(qfstd);
    lastfrm += 2;
    if (lastfrm > count - 1) {
        lastfrm -= count;
        ++lastsec;
    }
    if (lastsec > 59) lastsec = 0;
    if (qff != lastfrm) {
        pos.frameError = true;
        lastfrm = qff;
    }
    if (qfs != lastsec) {
        pos.secondError = true;
        lastsec = qfs;
    }

    const std::uint8_t fields[] = {pos.hours, pos.minutes, pos.seconds, pos.frames};
    r.traffic(monitor::inbound(monitor::Form::position, fields, arrivalNs));
    r.position(pos);
}
