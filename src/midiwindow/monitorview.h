// What one monitor list shows of its rows: those its filter lets through, consecutive identical
// ones folded into one row when folding is on, the matches of a search marked, a selection, and
// a pause that holds the view still while the rows go on arriving. Rows are named by their ids
// in the store; the view keeps them in a ring, oldest first. Work over many rows (a new filter,
// a new search, catching up after a pause) is done in steps the caller drives, so that no step
// holds the GUI for long. No Qt.
#pragma once

#include "midiwindow/idring.h"
#include "midiwindow/monitorrows.h"
#include "protocol/monitorfilter.h"
#include "protocol/monitorsearch.h"

#include <array>
#include <chrono>
#include <cstdint>
#include <optional>
#include <string>

class MonitorView {
public:
    explicit MonitorView(const MonitorRows& rows);

    // A new filter or folding rebuilds the view (in steps); the selection is cleared.
    void setFilter(const monitor::Filter& f);
    const monitor::Filter& filter() const { return shownBy; }
    void setFold(bool on);
    bool fold() const { return folding; }
    // A new search marks the rows that match (in steps); an empty one marks none.
    void setQuery(const monitor::Query& q);
    const monitor::Query& query() const { return sought; }

    // Called after each MonitorRows::insertTop with what it returned, and after its clear.
    void rowInserted(std::optional<MonitorRows::Tag> dropped);
    void cleared();

    // While paused the view takes no new rows; they wait, and are taken when it resumes.
    void setPaused(bool on);
    bool paused() const { return pausedFlag; }
    // The waiting rows that the filter lets through.
    std::size_t waiting() const { return waitingRows; }

    // Whether work is left for step().
    bool busy() const;
    // Works for about budget (at least one batch of rows); true when no work is left.
    bool step(std::chrono::nanoseconds budget);
    // Does all the work left.
    void finish();

    // The view's rows; position 0 is the newest.
    std::size_t size() const { return ids.size(); }
    std::uint64_t idAt(std::size_t pos) const { return elementId(ids[ring(pos)]); }
    // How many messages the row stands for (1 unless folded).
    std::uint32_t countAt(std::size_t pos) const { return folding ? counts[ring(pos)] : 1; }
    bool matchAt(std::size_t pos) const { return ids[ring(pos)] & matchBit; }
    bool selectedAt(std::size_t pos) const { return ids[ring(pos)] & selectedBit; }
    std::size_t matchCount() const { return matches; }
    // Every message the rows stand for (folded rows count each message).
    std::size_t messageCount() const { return messages; }
    // How many rows have been added at the newest end so far: a list scrolled down moves by as
    // many to keep its rows in view.
    std::uint64_t addedOnTop() const { return added; }

    // The position of the row that shows the store's row id, if one does.
    std::optional<std::size_t> positionOf(std::uint64_t id) const;
    // The nearest match past `from` (older: towards the bottom), if any.
    std::optional<std::size_t> nextMatch(std::size_t from, bool older) const;
    // Calls f(id) for each store row the view's row stands for, oldest first.
    template <class F> void eachMember(std::size_t pos, F&& f) const;
    // Calls f(id) for each store row the view shows, oldest first.
    template <class F> void eachShown(F&& f) const;

    void setSelected(std::size_t pos, bool on);
    // Selects the rows from a to b, both included, in either order.
    void selectRange(std::size_t a, std::size_t b);
    void selectAll();
    void clearSelection();
    std::size_t selectedCount() const { return selected; }

    std::size_t bytesHeld() const { return ids.bytesHeld() + counts.bytesHeld(); }
    // The bytes of the rows the view holds now, without the room kept for more.
    std::size_t bytesInUse() const { return ids.bytesInUse() + counts.bytesInUse(); }

private:
    static constexpr std::uint64_t matchBit = 1ull << 63;
    static constexpr std::uint64_t selectedBit = 1ull << 62;
    static constexpr std::uint64_t flagBits = matchBit | selectedBit;
    static std::uint64_t elementId(std::uint64_t e) { return e & ~flagBits; }
    std::size_t ring(std::size_t pos) const { return ids.size() - 1 - pos; }

    bool passes(MonitorRows::Tag t) const { return passTable[t]; }
    bool matchesRow(std::uint64_t id);
    bool sameMessage(std::uint64_t a, std::uint64_t b) const;
    void append(std::uint64_t id, MonitorRows::Tag t);
    void prepend(std::uint64_t id, MonitorRows::Tag t);
    void dropFront();
    void restart();
    void countWaiting();
    // The ring index of the first element whose id is at least id.
    std::size_t lowerBound(std::uint64_t id) const;
    // The lowest store id the oldest element's run may hold.
    std::uint64_t lowestMember() const;
    void setFlag(std::size_t index, std::uint64_t bit, bool on);

    // Batches of work, each bounded in rows.
    void rebuildBatch();
    void searchBatch();
    void forwardBatch();

    const MonitorRows& rows;
    monitor::Filter shownBy;
    std::array<bool, MonitorRows::tagCount> passTable{};
    bool folding = false;
    monitor::Query sought;
    std::string scratch;

    // The view's rows, oldest first: store ids with the match and selection flags on top, and
    // with folding the count of messages of each.
    IdRing<std::uint64_t> ids;
    IdRing<std::uint32_t> counts;
    std::size_t matches = 0;
    std::size_t selected = 0;
    std::size_t messages = 0;
    std::uint64_t added = 0;

    // Store rows from nextForward on are not in the view yet (they arrived while paused, or
    // the view is catching up).
    std::uint64_t nextForward = 0;
    bool pausedFlag = false;
    std::size_t waitingRows = 0;
    // A rebuild walks down from the rows already taken: rows below `low` are not visited yet.
    bool rebuilding = false;
    std::uint64_t low = 0;
    // A search pass walks down the view's rows: the rows with ids up to searchFrom are left.
    bool searching = false;
    std::uint64_t searchFrom = 0;
};

template <class F> void MonitorView::eachMember(std::size_t pos, F&& f) const {
    const std::size_t r = ring(pos);
    const std::uint64_t top = elementId(ids[r]);
    if (!folding) {
        f(top);
        return;
    }
    const std::uint64_t from = r == 0 ? lowestMember() : elementId(ids[r - 1]) + 1;
    for (std::uint64_t id = from; id <= top; ++id)
        if (rows.holds(id) && passes(rows.tag(id))) f(id);
}

template <class F> void MonitorView::eachShown(F&& f) const {
    if (ids.empty()) return;
    const std::uint64_t top = elementId(ids.back());
    for (std::uint64_t id = folding ? lowestMember() : elementId(ids.front()); id <= top; ++id)
        if (rows.holds(id) && passes(rows.tag(id))) f(id);
}
