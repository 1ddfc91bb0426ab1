// Chunked, capped storage of monitor entries.
#include "midiwindow/monitorrows.h"

#include <cstring>
#include <stdexcept>

namespace {

// A packed entry: the monotonic time (8 bytes), one byte of direction and flags, the kind, the
// form, then the bytes and the note, each after its length as a base-128 number.
void putLength(std::string& out, std::size_t n) {
    while (n >= 0x80) {
        out += static_cast<char>(0x80 | (n & 0x7F));
        n >>= 7;
    }
    out += static_cast<char>(n);
}

std::size_t getLength(std::string_view in, std::size_t& at) {
    std::size_t n = 0;
    for (int shift = 0; at < in.size(); shift += 7) {
        const auto b = static_cast<unsigned char>(in[at++]);
        n |= static_cast<std::size_t>(b & 0x7F) << shift;
        if (!(b & 0x80)) break;
    }
    return n;
}

constexpr unsigned char outFlag = 1;
constexpr unsigned char whileShownFlag = 2;

void pack(std::string& out, const monitor::Entry& e) {
    char time[sizeof e.monoNs];
    std::memcpy(time, &e.monoNs, sizeof time);
    out.append(time, sizeof time);
    unsigned char flags = 0;
    if (e.direction == monitor::Direction::out) flags |= outFlag;
    if (e.whileShown) flags |= whileShownFlag;
    out += static_cast<char>(flags);
    out += static_cast<char>(e.kind);
    out += static_cast<char>(e.form);
    putLength(out, e.bytes.size());
    out.append(reinterpret_cast<const char*>(e.bytes.data()), e.bytes.size());
    putLength(out, e.note.size());
    out.append(e.note);
}

monitor::Entry unpack(std::string_view in) {
    monitor::Entry e;
    std::memcpy(&e.monoNs, in.data(), sizeof e.monoNs);
    std::size_t at = sizeof e.monoNs;
    const auto flags = static_cast<unsigned char>(in[at++]);
    e.direction = (flags & outFlag) ? monitor::Direction::out : monitor::Direction::in;
    e.whileShown = flags & whileShownFlag;
    e.kind = static_cast<monitor::Kind>(in[at++]);
    e.form = static_cast<monitor::Form>(in[at++]);
    const std::size_t n = getLength(in, at);
    e.bytes.assign(reinterpret_cast<const std::uint8_t*>(in.data() + at),
                   reinterpret_cast<const std::uint8_t*>(in.data() + at + n));
    at += n;
    const std::size_t m = getLength(in, at);
    e.note.assign(in.substr(at, m));
    return e;
}

} // namespace

MonitorRows::MonitorRows(std::size_t cap) : maxRows(cap == 0 ? 1 : cap) {}

void MonitorRows::insertTop(const monitor::Entry& entry) {
    if (chunks.empty() || chunks.back()->used == rowsPerChunk) {
        if (!chunks.empty()) chunks.back()->packed.shrink_to_fit();
        chunks.push_back(std::make_unique<Chunk>());
    }
    Chunk& c = *chunks.back();
    pack(c.packed, entry);
    c.ends[c.used++] = static_cast<std::uint32_t>(c.packed.size());
    ++count;
    ++inserted;
    if (count > maxRows) {
        --count;
        if (++firstInChunk == chunks.front()->used && chunks.size() > 1) {
            chunks.pop_front();
            firstInChunk = 0;
        }
    }
}

void MonitorRows::clear() {
    chunks.clear();
    firstInChunk = 0;
    count = 0;
}

std::string_view MonitorRows::oldestFirst(std::size_t k) const {
    const std::size_t at = firstInChunk + k;
    const Chunk& c = *chunks[at / rowsPerChunk];
    const std::size_t i = at % rowsPerChunk;
    const std::size_t begin = i == 0 ? 0 : c.ends[i - 1];
    return std::string_view(c.packed).substr(begin, c.ends[i] - begin);
}

std::string_view MonitorRows::packedRow(std::size_t index) const {
    if (index >= count) throw std::out_of_range("monitor row outside the list");
    return oldestFirst(count - 1 - index);
}

monitor::Entry MonitorRows::entry(std::size_t index) const {
    return unpack(packedRow(index));
}

std::string MonitorRows::text(std::size_t index) const {
    return monitor::monitorText(entry(index));
}

void MonitorRows::appendText(std::string& out, std::size_t index) const {
    monitor::appendMonitorText(out, entry(index));
}

std::size_t MonitorRows::bytesHeld() const {
    std::size_t bytes = chunks.size() * sizeof(void*);
    for (const auto& c : chunks)
        bytes += sizeof(Chunk) + c->packed.capacity();
    return bytes;
}
