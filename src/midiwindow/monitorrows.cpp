// Chunked, capped storage of monitor entries, with a tag byte a row.
#include "midiwindow/monitorrows.h"

#include <cstring>
#include <stdexcept>

namespace {

// A packed entry: the monotonic time (8 bytes), then its identity: one byte of direction and
// flags, the kind, the form, then the bytes and the note, each after its length as a base-128
// number. A large entry's place holds the time, largeFlag, and the number of its block among the
// chunk's large entries; the block holds its identity.
void putLength(std::string& out, std::size_t n) {
    // Base-128 with the low seven bits first, the top bit marking that another byte follows: 300
    // is written as 0xAC then 0x02.
    while (n >= 0x80) {
        out += static_cast<char>(0x80 | (n & 0x7F));
        n >>= 7;
    }
    out += static_cast<char>(n);
}

// Counts the bytes putLength would write without writing them, so identitySize can give an exact
// size: 127 takes one byte, 128 takes two.
std::size_t lengthSize(std::size_t n) {
    std::size_t size = 1;
    for (; n >= 0x80; n >>= 7)
        ++size;
    return size;
}

// Reads what putLength wrote and moves at past it; it stops at a byte without the top bit or at
// the end of in, so a cut-off length yields only the bits read so far.
std::size_t getLength(std::string_view in, std::size_t& at) {
    std::size_t n = 0;
    for (int shift = 0; at < in.size(); shift += 7) {
        const auto b = static_cast<unsigned char>(in[at++]);
        n |= static_cast<std::size_t>(b & 0x7F) << shift;
        if (!(b & 0x80)) break;
    }
    return n;
}

// Bits of an identity's first byte; packIdentity sets only the first two, so a first byte carrying
// largeFlag marks a large entry's place rather than an identity.
constexpr unsigned char outFlag = 1;
constexpr unsigned char whileShownFlag = 2;
constexpr unsigned char largeFlag = 4;

// Copied in the machine's own byte order, as rowAt reads it back with memcpy; every place starts
// with these eight bytes.
void putTime(std::string& out, std::int64_t monoNs) {
    char time[sizeof monoNs];
    std::memcpy(time, &monoNs, sizeof time);
    out.append(time, sizeof time);
}

// The fixed three are the flags, kind and form bytes: three data bytes and an empty note give 3 +
// 1 + 3 + 1 + 0 = 8.
std::size_t identitySize(const monitor::Entry& e) {
    return 3 + lengthSize(e.bytes.size()) + e.bytes.size() + lengthSize(e.note.size()) +
           e.note.size();
}

void packIdentity(std::string& out, const monitor::Entry& e) {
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

// Nothing is copied: identity, bytes and note all point into in, so the row lasts only as long as
// the string behind in.
void readIdentity(std::string_view in, MonitorRows::Row& r) {
    r.identity = in;
    std::size_t at = 0;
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
}

// Copies the bytes and note out of the store, so the entry outlives later insertions.
monitor::Entry unpack(const MonitorRows::Row& r) {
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

// A cap of zero is raised to one, so the newest row is kept.
MonitorRows::MonitorRows(std::size_t cap) : maxRows(cap == 0 ? 1 : cap) {}

std::optional<MonitorRows::Tag> MonitorRows::insertTop(const monitor::Entry& entry) {
    // A chunk is started when there is none or the newest is full; a full chunk's block gets no
    // more rows, so it is shrunk to its size first.
    if (chunks.empty() || chunks.back()->used == rowsPerChunk) {
        if (!chunks.empty()) chunks.back()->packed.shrink_to_fit();
        chunks.push_back(std::make_unique<Chunk>());
    }
    Chunk& c = *chunks.back();
    putTime(c.packed, entry.monoNs);
    if (entry.bytes.size() + entry.note.size() > largeEntry) {
        std::string block;
        block.reserve(identitySize(entry));
        packIdentity(block, entry);
        // A large place: the time, a flag byte with only largeFlag, then the block's index in the
        // chunk's large list.
        c.packed += static_cast<char>(largeFlag);
        putLength(c.packed, c.large.size());
        c.large.push_back(std::move(block));
    } else {
        packIdentity(c.packed, entry);
    }
    c.tags[c.used] = tagOf(entry.kind, entry.direction);
    // Row i's bytes run from ends[i - 1], or 0 for i == 0, to ends[i].
    c.ends[c.used++] = static_cast<std::uint32_t>(c.packed.size());
    ++count;
    ++inserted;
    // Past the cap, each insertion drops one row, the oldest: the front chunk's row at
    // firstInChunk.
    if (count <= maxRows) return std::nullopt;
    const Tag dropped = chunks.front()->tags[firstInChunk];
    --count;
    // The front chunk is freed once all its rows are dropped, and dropping starts again at the
    // next chunk's first row.
    if (++firstInChunk == chunks.front()->used && chunks.size() > 1) {
        chunks.pop_front();
        firstInChunk = 0;
    }
    return dropped;
}

// inserted is kept, so ids go on rising across a clear and an old id never names a new row.
void MonitorRows::clear() {
    chunks.clear();
    firstInChunk = 0;
    count = 0;
}

MonitorRows::Place MonitorRows::place(std::uint64_t id) const {
    // at counts rows from the front chunk's first row: with firstInChunk 1000 and id oldestId() +
    // 30, at is 1030, row 6 of chunk 1.
    const std::size_t at = firstInChunk + static_cast<std::size_t>(id - oldestId());
    return {chunks[at / rowsPerChunk].get(), at % rowsPerChunk};
}

std::string_view MonitorRows::packedAt(Place p) const {
    const std::size_t begin = p.i == 0 ? 0 : p.chunk->ends[p.i - 1];
    return std::string_view(p.chunk->packed).substr(begin, p.chunk->ends[p.i] - begin);
}

MonitorRows::Row MonitorRows::rowAt(Place p) const {
    const std::string_view packed = packedAt(p);
    Row r;
    std::memcpy(&r.monoNs, packed.data(), sizeof r.monoNs);
    std::string_view identity = packed.substr(sizeof r.monoNs);
    // In a large place the byte after the time is the flag byte, and at = 1 below skips it to read
    // the block index.
    if (static_cast<unsigned char>(identity[0]) & largeFlag) {
        std::size_t at = 1;
        identity = p.chunk->large[getLength(identity, at)];
    }
    readIdentity(identity, r);
    return r;
}

std::size_t MonitorRows::indexOf(std::uint64_t id) const {
    if (!holds(id)) throw std::out_of_range("monitor row outside the list");
    // Ids count up by insertion while index 0 is the newest: with inserted 10, id 7 is index 2.
    return static_cast<std::size_t>(inserted - 1 - id);
}

MonitorRows::Tag MonitorRows::tag(std::uint64_t id) const {
    if (!holds(id)) throw std::out_of_range("monitor row outside the list");
    const Place p = place(id);
    return p.chunk->tags[p.i];
}

MonitorRows::Row MonitorRows::row(std::uint64_t id) const {
    if (!holds(id)) throw std::out_of_range("monitor row outside the list");
    return rowAt(place(id));
}

monitor::Entry MonitorRows::entryById(std::uint64_t id) const {
    return unpack(row(id));
}

monitor::Entry MonitorRows::entry(std::size_t index) const {
    // The index is checked here because rowId does no check of its own.
    if (index >= count) throw std::out_of_range("monitor row outside the list");
    return entryById(rowId(index));
}

std::string MonitorRows::text(std::size_t index) const {
    std::string out;
    appendText(out, index);
    return out;
}

void MonitorRows::appendText(std::string& out, std::size_t index) const {
    if (index >= count) throw std::out_of_range("monitor row outside the list");
    const Row r = row(rowId(index));
    monitor::appendMonitorText(out, r.form, r.bytes, r.note);
}

std::size_t MonitorRows::bytesHeld() const {
    // For each chunk: its pointer in the deque, the chunk with its fixed arrays, and capacities
    // rather than sizes, so reserved room counts too.
    std::size_t bytes = chunks.size() * sizeof(void*);
    for (const auto& c : chunks) {
        bytes += sizeof(Chunk) + c->packed.capacity() + c->large.capacity() * sizeof(std::string);
        for (const std::string& block : c->large)
            bytes += block.capacity();
    }
    return bytes;
}
