// The filtered, folded and searched view of a monitor list, rebuilt in steps.
#include "midiwindow/monitorview.h"

#include <algorithm>

namespace {

// Rows per batch: small enough that a batch stays well inside a step's budget even when each
// row's text is built for a search, large enough that the clock is read rarely.
constexpr std::uint64_t batchRows = 4096;

} // namespace

// nextForward starts at the store's next id, so rows held already are not appended one by one;
// restart's rebuild takes them walking down from there.
MonitorView::MonitorView(const MonitorRows& r) : rows(r), nextForward(r.nextId()) {
    // Every tag passes until setFilter fills the table.
    passTable.fill(true);
    // Rows the store holds already are taken by a rebuild.
    restart();
}

// ---- what it shows ----

void MonitorView::setFilter(const monitor::Filter& f) {
    // An equal filter returns before the rebuild, so the view and its selection stay as they are.
    if (f == shownBy) return;
    shownBy = f;
    // The table covers every tag byte up to tagCount; a tag whose kind is kindCount or more never
    // passes.
    for (int t = 0; t < MonitorRows::tagCount; ++t) {
        const auto tag = static_cast<MonitorRows::Tag>(t);
        const auto kind = MonitorRows::kindOfTag(tag);
        passTable[static_cast<std::size_t>(t)] =
            static_cast<int>(kind) < monitor::kindCount &&
            f.passes(kind, (tag & MonitorRows::outTag) ? monitor::Direction::out
                                                       : monitor::Direction::in);
    }
    // The waiting count depends on the filter, so it is counted again for the new one.
    countWaiting();
    restart();
}

void MonitorView::setFold(bool on) {
    if (on == folding) return;
    folding = on;
    restart();
}

void MonitorView::setQuery(const monitor::Query& q) {
    sought = q;
    if (sought.empty()) {
        // An empty query clears every mark at once, with no steps.
        for (std::size_t i = 0; i < ids.size(); ++i)
            ids[i] &= ~matchBit;
        matches = 0;
        searching = false;
        return;
    }
    if (ids.empty()) return;
    searching = true;
    // The pass starts above the newest view row and walks down; searchBatch resumes at
    // lowerBound(searchFrom + 1).
    searchFrom = elementId(ids.back());
}

// The view starts again from the rows it had taken, newest first.
void MonitorView::restart() {
    // The memory stays for the rows coming back.
    ids.reset();
    // counts is kept beside ids only while folding.
    if (folding)
        counts.reset();
    else
        counts.clear();
    matches = selected = messages = 0;
    searching = false;
    // A rebuild is needed only when the store holds rows below nextForward: with nextForward 500
    // and oldest 200, it visits 499 down to 200, and 300 places are reserved.
    rebuilding = nextForward > rows.oldestId();
    low = nextForward;
    // Room for every row the rebuild may take: no step copies the ring as it grows.
    if (rebuilding) {
        const auto n = static_cast<std::size_t>(nextForward - rows.oldestId());
        ids.reserve(n);
        if (folding) counts.reserve(n);
    }
}

void MonitorView::countWaiting() {
    waitingRows = 0;
    // Rows below the store's oldest are gone, so counting starts at the later of the two.
    for (std::uint64_t id = std::max(nextForward, rows.oldestId()); id < rows.nextId(); ++id)
        if (passes(rows.tag(id))) ++waitingRows;
}

// ---- rows arriving and leaving ----

void MonitorView::rowInserted(std::optional<MonitorRows::Tag> dropped) {
    if (dropped) {
        // The dropped row's id is one below the new oldest id.
        const std::uint64_t d = rows.oldestId() - 1;
        // A row not yet taken was waiting, so only the waiting count shrinks.
        if (d >= nextForward) {
            if (passes(*dropped) && waitingRows > 0) --waitingRows;
        } else if (!(rebuilding && d < low) && passes(*dropped)) {
            dropFront();
        }
        // The rebuild ends once the drops reach low, as nothing is left to visit.
        if (rebuilding && low <= rows.oldestId()) rebuilding = false;
    }
    const std::uint64_t id = rows.nextId() - 1;
    const MonitorRows::Tag t = rows.tag(id);
    // The new row is taken only when not paused and no row waits before it; otherwise it waits
    // too.
    if (pausedFlag || nextForward != id) {
        if (passes(t)) ++waitingRows;
        return;
    }
    append(id, t);
    nextForward = id + 1;
}

void MonitorView::cleared() {
    ids.clear();
    counts.clear();
    matches = selected = messages = waitingRows = 0;
    rebuilding = searching = false;
    // The view follows on from the store's next id.
    nextForward = rows.nextId();
}

// The oldest message of the view left the store: it belongs to the oldest row.
void MonitorView::dropFront() {
    if (ids.empty()) return;
    --messages;
    // A folded oldest run of more messages loses one but keeps its row.
    if (folding && counts.front() > 1) {
        --counts.front();
        return;
    }
    if (ids.front() & matchBit) --matches;
    if (ids.front() & selectedBit) --selected;
    ids.pop_front();
    if (folding) counts.pop_front();
}

bool MonitorView::matchesRow(std::uint64_t id) {
    if (sought.empty()) return false;
    const MonitorRows::Row r = rows.row(id);
    return sought.matches(r.form, r.bytes, r.note, scratch);
}

bool MonitorView::sameMessage(std::uint64_t a, std::uint64_t b) const {
    // The one-byte tags are compared before the identities; an identity also holds the whileShown
    // flag, so rows differing only in it are not folded.
    return rows.tag(a) == rows.tag(b) && rows.row(a).identity == rows.row(b).identity;
}

void MonitorView::append(std::uint64_t id, MonitorRows::Tag t) {
    if (!passes(t)) return;
    ++messages;
    if (folding && !ids.empty() && sameMessage(id, elementId(ids.back()))) {
        // The run's element takes the new id and keeps its flags, so an element's id is always its
        // run's newest member.
        ids.back() = id | (ids.back() & flagBits);
        ++counts.back();
        // A search pass under way has not seen the run's new id; the run's match stands for it.
        if (searching && id > searchFrom) setFlag(ids.size() - 1, matchBit, matchesRow(id));
        return;
    }
    // matchesRow is false for an empty query, so no row is marked while no search is set.
    const bool match = matchesRow(id);
    matches += match;
    ids.push_back(id | (match ? matchBit : 0));
    // added counts only new rows at the newest end, not rows folded into the newest run.
    ++added;
    if (folding) counts.push_back(1);
}

void MonitorView::prepend(std::uint64_t id, MonitorRows::Tag t) {
    if (!passes(t)) return;
    ++messages;
    if (folding && !ids.empty() && sameMessage(id, elementId(ids.front()))) {
        // An older identical row joins the oldest run, which keeps the id and mark of its newest
        // member.
        ++counts.front();
        return;
    }
    const bool match = matchesRow(id);
    matches += match;
    ids.push_front(id | (match ? matchBit : 0));
    if (folding) counts.push_front(1);
}

// ---- pause ----

void MonitorView::setPaused(bool on) {
    pausedFlag = on;
}

// ---- steps ----

bool MonitorView::busy() const {
    // Rows waiting to be taken count as work only when not paused.
    return rebuilding || searching || (!pausedFlag && nextForward < rows.nextId());
}

bool MonitorView::step(std::chrono::nanoseconds budget) {
    using clock = std::chrono::steady_clock;
    // The clock is read only after a batch, so at least one batch runs even with a zero budget.
    const auto deadline = clock::now() + budget;
    do {
        // Each round takes new rows first, then a rebuild batch, then a search batch.
        if (!pausedFlag && nextForward < rows.nextId())
            forwardBatch();
        else if (rebuilding)
            rebuildBatch();
        else if (searching)
            searchBatch();
        else
            return true;
    } while (clock::now() < deadline);
    // The deadline passed; reports whether any work is left.
    return !busy();
}

void MonitorView::finish() {
    // Each call works up to an hour; the loop ends when step reports no work left.
    while (!step(std::chrono::hours(1))) {
    }
}

void MonitorView::forwardBatch() {
    // Rows that left the store while waiting are skipped.
    nextForward = std::max(nextForward, rows.oldestId());
    const std::uint64_t end = std::min(rows.nextId(), nextForward + batchRows);
    for (std::uint64_t id = nextForward; id < end; ++id) {
        const MonitorRows::Tag t = rows.tag(id);
        // Each passing row taken is one fewer waiting.
        if (passes(t) && waitingRows > 0) --waitingRows;
        append(id, t);
    }
    nextForward = end;
}

void MonitorView::rebuildBatch() {
    const std::uint64_t oldest = rows.oldestId();
    if (low <= oldest) {
        rebuilding = false;
        return;
    }
    // At most batchRows ids a batch: with low 10000 and oldest 0, to is 5904 and the batch visits
    // 9999 down to 5904, 4096 ids.
    const std::uint64_t to = low - oldest > batchRows ? low - batchRows : oldest;
    if (!folding && sought.empty()) {
        // The common case in its plainest form: one byte read a row.
        rows.eachTagDown(low - 1, to, [this](std::uint64_t id, MonitorRows::Tag t) {
            // No flags and no counts: without folding or a search, a bare id is the whole element.
            if (passTable[t]) ids.push_front(id);
            return true;
        });
        // Without folding each element is one message.
        messages = ids.size();
    } else {
        rows.eachTagDown(low - 1, to, [this](std::uint64_t id, MonitorRows::Tag t) {
            prepend(id, t);
            return true;
        });
    }
    low = to;
    if (low <= oldest) rebuilding = false;
}

void MonitorView::searchBatch() {
    if (ids.empty()) {
        searching = false;
        return;
    }
    // i is the ring index of the first element above searchFrom; the pass tests the elements below
    // it.
    std::size_t i = lowerBound(searchFrom + 1);
    for (std::uint64_t n = 0; n < batchRows && i > 0; ++n) {
        --i;
        // Marks are set both ways, so marks left from an earlier query are cleared.
        setFlag(i, matchBit, matchesRow(elementId(ids[i])));
    }
    if (i == 0) {
        searching = false;
        return;
    }
    // The next batch resumes below the last element tested.
    searchFrom = elementId(ids[i]) - 1;
}

// ---- the view's rows ----

std::size_t MonitorView::lowerBound(std::uint64_t id) const {
    // The ring is oldest first, so its ids ascend and a binary search applies.
    std::size_t lo = 0;
    std::size_t hi = ids.size();
    while (lo < hi) {
        const std::size_t mid = lo + (hi - lo) / 2;
        if (elementId(ids[mid]) < id)
            lo = mid + 1;
        else
            hi = mid;
    }
    return lo;
}

std::uint64_t MonitorView::lowestMember() const {
    // During a rebuild rows below low are not visited yet, so the oldest run cannot reach below
    // low.
    return std::max(rows.oldestId(), rebuilding ? low : std::uint64_t{0});
}

std::optional<std::size_t> MonitorView::positionOf(std::uint64_t id) const {
    if (!rows.holds(id) || !passes(rows.tag(id))) return std::nullopt;
    const std::size_t i = lowerBound(id);
    if (i == ids.size()) return std::nullopt;
    // Without folding the element must hold the id itself.
    if (!folding && elementId(ids[i]) != id) return std::nullopt;
    // With folding, element i is the run holding id, from the element below plus one up to its own
    // id; element 0's run starts at lowestMember.
    if (folding && i == 0 && id < lowestMember()) return std::nullopt;
    // Ring index to position, 0 being the newest.
    return ids.size() - 1 - i;
}

std::optional<std::size_t> MonitorView::nextMatch(std::size_t from, bool older) const {
    if (matches == 0) return std::nullopt;
    if (older) {
        // Older rows have higher positions.
        for (std::size_t pos = from + 1; pos < ids.size(); ++pos)
            if (ids[ring(pos)] & matchBit) return pos;
    } else {
        // Newer rows: positions from `from` - 1 down to 0.
        for (std::size_t pos = std::min(from, ids.size()); pos-- > 0;)
            if (ids[ring(pos)] & matchBit) return pos;
    }
    return std::nullopt;
}

// ---- selection ----

void MonitorView::setFlag(std::size_t index, std::uint64_t bit, bool on) {
    const bool was = ids[index] & bit;
    // The counts change only when the bit changes, so selecting a row twice counts it once.
    if (was == on) return;
    std::size_t& n = bit == matchBit ? matches : selected;
    if (on) {
        ids[index] |= bit;
        ++n;
    } else {
        ids[index] &= ~bit;
        --n;
    }
}

void MonitorView::setSelected(std::size_t pos, bool on) {
    // A position past the end is ignored.
    if (pos < ids.size()) setFlag(ring(pos), selectedBit, on);
}

void MonitorView::selectRange(std::size_t a, std::size_t b) {
    if (ids.empty()) return;
    // The upper end is clamped to the last position; a lower end past it leaves the loop empty.
    const std::size_t last = std::min(std::max(a, b), ids.size() - 1);
    for (std::size_t pos = std::min(a, b); pos <= last; ++pos)
        setFlag(ring(pos), selectedBit, true);
}

void MonitorView::selectAll() {
    // Every element is selected, so ring indexes are used as they are.
    for (std::size_t i = 0; i < ids.size(); ++i)
        setFlag(i, selectedBit, true);
}

void MonitorView::clearSelection() {
    // Stops as soon as no selected row is left.
    for (std::size_t i = 0; selected > 0 && i < ids.size(); ++i)
        setFlag(i, selectedBit, false);
}
