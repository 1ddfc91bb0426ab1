// Chunked, capped storage of monitor entries, with a tag byte a row.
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

MonitorRows::Row unpackRow(std::string_view in) {
    MonitorRows::Row r;
    std::memcpy(&r.monoNs, in.data(), sizeof r.monoNs);
    std::size_t at = sizeof r.monoNs;
    r.identity = in.substr(at);
    const auto flags = static_cast<unsigned char>(in[at++]);
    r.direction = (flags & outFlag) ? monitor::Direction::out : monitor::Direction::in;
    r.whileShown = flags & whileShownFlag;
    r.kind = static_cast<monitor::Kind>(in[at++]);
    r.form = static_cast<monitor::Form>(in[at++]);
    const std::size_t n = getLength(in, at);
    r.bytes =
        std::span<const std::uint8_t>(reinterpret_cast<const std::uint8_t*>(in.data() + at), n);
    at += n;
    const std::size_t m = getLength(in, at);
    r.note = in.substr(at, m);
    return r;
}

monitor::Entry unpack(std::string_view in) {
    const MonitorRows::Row r = unpackRow(in);
    monitor::Entry e;
    e.monoNs = r.monoNs;
    e.direction = r.direction;
    e.whileShown = r.whileShown;
    e.kind = r.kind;
    e.form = r.form;
    e.bytes.assign(r.bytes.begin(), r.bytes.end());
    e.note.assign(r.note);
    return e;
}

} // namespace

MonitorRows::MonitorRows(std::size_t cap) : maxRows(cap == 0 ? 1 : cap) {}

std::optional<MonitorRows::Tag> MonitorRows::insertTop(const monitor::Entry& entry) {
    if (chunks.empty() || chunks.back()->used == rowsPerChunk) {
        if (!chunks.empty()) chunks.back()->packed.shrink_to_fit();
        chunks.push_back(std::make_unique<Chunk>());
    }
    Chunk& c = *chunks.back();
    pack(c.packed, entry);
    c.tags[c.used] = tagOf(entry.kind, entry.direction);
    c.ends[c.used++] = static_cast<std::uint32_t>(c.packed.size());
    ++count;
    ++inserted;
    if (count <= maxRows) return std::nullopt;
    const Tag dropped = chunks.front()->tags[firstInChunk];
    --count;
    if (++firstInChunk == chunks.front()->used && chunks.size() > 1) {
        chunks.pop_front();
        firstInChunk = 0;
    }
    return dropped;
}

void MonitorRows::clear() {
    chunks.clear();
    firstInChunk = 0;
    count = 0;
}

MonitorRows::Place MonitorRows::place(std::uint64_t id) const {
    const std::size_t at = firstInChunk + static_cast<std::size_t>(id - oldestId());
    return {chunks[at / rowsPerChunk].get(), at % rowsPerChunk};
}

std::string_view MonitorRows::packedAt(Place p) const {
    const std::size_t begin = p.i == 0 ? 0 : p.chunk->ends[p.i - 1];
    return std::string_view(p.chunk->packed).substr(begin, p.chunk->ends[p.i] - begin);
}

std::size_t MonitorRows::indexOf(std::uint64_t id) const {
    if (!holds(id)) throw std::out_of_range("monitor row outside the list");
    return static_cast<std::size_t>(inserted - 1 - id);
}

std::string_view MonitorRows::packedRow(std::size_t index) const {
    if (index >= count) throw std::out_of_range("monitor row outside the list");
    return packedAt(place(rowId(index)));
}

MonitorRows::Tag MonitorRows::tag(std::uint64_t id) const {
    if (!holds(id)) throw std::out_of_range("monitor row outside the list");
    const Place p = place(id);
    return p.chunk->tags[p.i];
}

MonitorRows::Row MonitorRows::row(std::uint64_t id) const {
    if (!holds(id)) throw std::out_of_range("monitor row outside the list");
    return unpackRow(packedAt(place(id)));
}

monitor::Entry MonitorRows::entryById(std::uint64_t id) const {
    return entry(indexOf(id));
}

monitor::Entry MonitorRows::entry(std::size_t index) const {
    return unpack(packedRow(index));
}

std::string MonitorRows::text(std::size_t index) const {
    return monitor::monitorText(entry(index));
}

void MonitorRows::appendText(std::string& out, std::size_t index) const {
    const Row r = unpackRow(packedRow(index));
    monitor::appendMonitorText(out, r.form, r.bytes, r.note);
}

std::size_t MonitorRows::bytesHeld() const {
    std::size_t bytes = chunks.size() * sizeof(void*);
    for (const auto& c : chunks)
        bytes += sizeof(Chunk) + c->packed.capacity();
    return bytes;
}
