// The monitor's filters, names, search and export formats, and the view a list shows through
// them: filtering, folding, pausing, searching and rebuilding in steps, on MonitorRows.
#include "exportreaders.h"

#include "midiwindow/monitorexportfile.h"
#include "midiwindow/monitorrows.h"
#include "midiwindow/monitorview.h"
#include "protocol/monitorexport.h"
#include "protocol/monitorfilter.h"
#include "protocol/monitorsearch.h"

#include <gtest/gtest.h>

#include <map>
#include <random>
#include <set>

namespace {

using monitor::Direction;
using monitor::Entry;
using monitor::Filter;
using monitor::Form;
using Bytes = std::vector<std::uint8_t>;

Entry in(Form form, Bytes b, std::int64_t ns = 0) {
    return monitor::inbound(form, b, ns);
}
Entry out(Form form, Bytes b, std::int64_t ns = 0) {
    return monitor::outbound(form, b, ns);
}

// One entry of each kind as the builders make it from real traffic, with the name of the
// filter group the window lists it under.
struct Sample {
    Entry entry;
    std::string group;
};
std::vector<Sample> samples() {
    return {
        {in(Form::channel, {0xF1, 0x23}), "time-code"},
        {in(Form::sysex, {0xF0, 0x7F, 0x7F, 0x01, 0x01, 0x21, 0x0A, 0x14, 0x1C, 0xF7}),
         "time-code"},
        {out(Form::sent, {0xF0, 0x7E, 0x7F, 0x0E, 0x02, 0x00, 0x01, 0x00, 0xF7}), "display"},
        {in(Form::sysex, {0xF0, 0x7E, 0x7F, 0x2E, 0x0B, 0x20, 0x00, 0xF7}), "display"},
        {out(Form::sent, {0xF0, 0x7E, 0x7F, 0x15, 0x01, 0x00, 0x00, 0xF7}), "configuration"},
        {in(Form::sysex, {0xF0, 0x7E, 0x7F, 0x40, 0x01, 0x00, 0x00, 0x00, 0xF7}), "reset-revision"},
        {out(Form::sent, {0xF0, 0x7E, 0x7F, 0x11, 0x00, 0xF7}), "reset-revision"},
        {in(Form::sysex, {0xF0, 0x7D, 0x7F, 0x03, 0x00, 0xF7}), "gpo"},
        {out(Form::sent, {0xF0, 0x7F, 0x7F, 0x06, 0x44, 0x06, 0x01, 0x21, 0, 0, 0, 0, 0xF7}),
         "mmc"},
        {in(Form::sysex, {0xF0, 0x7E, 0x7F, 0x7F, 0x00, 0xF7}), "acknowledgement"},
        {in(Form::channel, {0xF8}), "clock"},
        {in(Form::channel, {0x90, 0x40, 0x7F}), "other"},
        {out(Form::notSentIncomplete, {0xF0, 0x7E}), "malformed-refused"},
        {out(Form::notSentClosed, {0xF0, 0x7E, 0x7F, 0x11, 0x00, 0xF7}), "malformed-refused"},
    };
}

// Every sample, in both directions, as the rows of one store; the expected group and direction
// of each id.
struct Fixture {
    MonitorRows rows;
    std::vector<std::pair<std::string, Direction>> byId;
    Fixture() {
        for (Sample s : samples())
            for (const Direction d : {Direction::in, Direction::out}) {
                s.entry.direction = d;
                rows.insertTop(s.entry);
                byId.emplace_back(s.group, d);
            }
    }
};

std::vector<std::uint64_t> shownIds(const MonitorView& v) {
    std::vector<std::uint64_t> ids;
    for (std::size_t pos = v.size(); pos-- > 0;)
        ids.push_back(v.idAt(pos));
    return ids;
}

TEST(MonitorFilter, EveryKindIsInTheGroupTheWindowNamesAndEveryNameReadsBack) {
    std::set<std::string> named;
    for (const Sample& s : samples()) {
        EXPECT_EQ(monitor::groupName(monitor::groupOf(s.entry.kind)), s.group)
            << monitor::kindName(s.entry.kind);
        named.insert(s.group);
    }
    EXPECT_EQ(named.size(), std::size_t(monitor::groupCount)) << "a sample for every group";
    // Each group's caption is the window's, each name reads back as itself.
    for (int g = 0; g < monitor::groupCount; ++g) {
        const auto group = static_cast<monitor::Group>(g);
        EXPECT_FALSE(monitor::groupCaption(group).empty());
        const auto n = monitor::readNames(monitor::groupName(group));
        ASSERT_TRUE(n);
        EXPECT_EQ(n->kinds, monitor::kindsOf(group));
    }
}

// Each group hidden alone and each group shown alone, with each choice of direction: the view
// shows exactly the rows of the groups and directions the filter leaves.
TEST(MonitorFilter, EachGroupAndDirectionThroughTheView) {
    Fixture f;
    MonitorView view(f.rows);
    view.finish();
    ASSERT_EQ(view.size(), f.rows.size());
    struct Directions {
        bool hideIn, hideOut;
    };
    for (int g = 0; g < monitor::groupCount; ++g)
        for (const bool alone : {false, true})
            for (const Directions d : {Directions{false, false}, Directions{true, false},
                                       Directions{false, true}, Directions{true, true}}) {
                const auto group = static_cast<monitor::Group>(g);
                Filter filter;
                filter.hiddenKinds = static_cast<monitor::KindSet>(
                    alone ? monitor::allKinds & ~monitor::kindsOf(group) : monitor::kindsOf(group));
                filter.hideIn = d.hideIn;
                filter.hideOut = d.hideOut;
                view.setFilter(filter);
                view.finish();
                std::vector<std::uint64_t> expected;
                for (std::uint64_t id = 0; id < f.byId.size(); ++id) {
                    const auto& [name, dir] = f.byId[id];
                    const bool inGroup = name == monitor::groupName(group);
                    const bool dirShown = dir == Direction::in ? !d.hideIn : !d.hideOut;
                    if (inGroup == alone && dirShown) expected.push_back(id);
                }
                EXPECT_EQ(shownIds(view), expected)
                    << monitor::groupName(group) << (alone ? " alone" : " hidden") << " in "
                    << d.hideIn << " out " << d.hideOut;
                EXPECT_EQ(view.messageCount(), expected.size());
            }
}

TEST(MonitorFilter, NamesForOnlyAndHide) {
    using monitor::Kind;
    using monitor::kindBit;
    struct Case {
        const char* only; // nullptr: not given
        const char* hide;
        monitor::KindSet hiddenKinds;
        bool hideIn, hideOut;
    };
    const monitor::KindSet timeCode = kindBit(Kind::quarterFrame) | kindBit(Kind::fullFrame);
    const monitor::KindSet display = kindBit(Kind::displayRequest) | kindBit(Kind::frontPanel);
    const Case cases[] = {
        {nullptr, "", 0, false, false},
        {nullptr, "time-code, display", timeCode | display, false, false},
        {nullptr, "front-panel,out", kindBit(Kind::frontPanel), false, true},
        {"in", "", 0, false, true},
        {"out,in", "", 0, false, false},
        {"gpo", "", monitor::allKinds & ~kindBit(Kind::gpo), false, false},
        {"gpo,in", "", monitor::allKinds & ~kindBit(Kind::gpo), false, true},
        {"time-code,clock", "quarter-frame",
         monitor::allKinds & ~(kindBit(Kind::fullFrame) | kindBit(Kind::clock)), false, false},
        {"malformed-refused", "out",
         monitor::allKinds & ~(kindBit(Kind::malformed) | kindBit(Kind::refused)), false, true},
    };
    for (const Case& c : cases) {
        const auto only = monitor::readNames(c.only ? c.only : "");
        const auto hide = monitor::readNames(c.hide);
        ASSERT_TRUE(only && hide) << c.hide;
        const Filter f = monitor::filterFrom(*only, c.only != nullptr, *hide);
        EXPECT_EQ(f.hiddenKinds, c.hiddenKinds) << (c.only ? c.only : "-") << " / " << c.hide;
        EXPECT_EQ(f.hideIn, c.hideIn) << c.hide;
        EXPECT_EQ(f.hideOut, c.hideOut) << c.hide;
    }
    std::string error;
    EXPECT_FALSE(monitor::readNames("display,polls", &error));
    EXPECT_NE(error.find("\"polls\" is not a kind"), std::string::npos) << error;
    EXPECT_NE(error.find("time-code, display, configuration"), std::string::npos) << error;
    EXPECT_FALSE(monitor::readNames("Display"));
}

// The preferences keep what is hidden by name; each group, a lone kind, and the directions come
// back as they were, and names the program does not know are passed over.
TEST(MonitorFilter, HiddenNamesRoundTrip) {
    std::vector<Filter> filters(1);
    for (int g = 0; g < monitor::groupCount; ++g) {
        Filter f;
        f.setGroupHidden(static_cast<monitor::Group>(g), true);
        filters.push_back(f);
    }
    Filter partial;
    partial.hiddenKinds = monitor::kindBit(monitor::Kind::revision);
    partial.hideOut = true;
    filters.push_back(partial);
    Filter most;
    most.hiddenKinds = monitor::allKinds;
    most.hideIn = true;
    filters.push_back(most);
    for (const Filter& f : filters)
        EXPECT_EQ(monitor::filterFromHiddenNames(monitor::hiddenNames(f)), f)
            << monitor::hiddenNames(f);
    EXPECT_EQ(monitor::hiddenNames(partial), "revision,out");
    EXPECT_EQ(monitor::filterFromHiddenNames("gpo,no-such-kind").hiddenKinds,
              monitor::kindBit(monitor::Kind::gpo));
}

TEST(MonitorSearch, HexBytesInTheMessageOtherTextInTheRowAnyCase) {
    const Entry reply = in(Form::sysex, {0xF0, 0x7E, 0x7F, 0x25, 0x00, 0x01, 0xF7});
    const Entry frontPanel = in(Form::sysex, {0xF0, 0x7E, 0x7F, 0x2E, 0x0B, 0xF7});
    const Entry position = in(Form::position, {0x01, 0x02, 0x03, 0x04});
    const Entry port = monitor::portLine(Direction::out, "outport: lost F0 Port", 0);
    struct Case {
        const char* typed;
        bool bytes;
        bool reply, frontPanel, position, port;
    };
    const Case cases[] = {
        {"F0 7E 7F 25", true, true, false, false, false},
        {"  f0 7e  ", true, true, true, false, false},
        {"25 00 01 F7", true, true, false, false, false},
        {"01 02", true, false, false, false, false}, // a position's fields are not bytes
        {"F0", true, true, true, false, false},      // a port line has no bytes
        {"7E7F", false, false, false, false, false},
        {"front panel led", false, false, true, false, false},
        {"7F 25 00", true, true, false, false, false},
        {"mtcpoz: 01:02", false, false, false, true, false},
        {"F0 7E 7", false, true, true, false, false}, // not bytes: the text of the dump
        {"LOST f0", false, false, false, false, true},
        {"", false, false, false, false, false},
    };
    for (const Case& c : cases) {
        const monitor::Query q(c.typed);
        EXPECT_EQ(q.seeksBytes(), c.bytes) << c.typed;
        EXPECT_EQ(q.matches(reply), c.reply) << c.typed;
        EXPECT_EQ(q.matches(frontPanel), c.frontPanel) << c.typed;
        EXPECT_EQ(q.matches(position), c.position) << c.typed;
        EXPECT_EQ(q.matches(port), c.port) << c.typed;
    }
}

// ---- folding ----

const Bytes clock{0xF8};
const Bytes sensing{0xFE};
const Bytes noteOn{0x90, 0x40, 0x7F};

struct Folded {
    std::string text;
    std::uint32_t count;
    std::int64_t ns;
    bool operator==(const Folded&) const = default;
};
std::vector<Folded> rowsOf(const MonitorRows& rows, const MonitorView& v) {
    std::vector<Folded> out;
    for (std::size_t pos = 0; pos < v.size(); ++pos)
        out.push_back(
            {rows.text(rows.indexOf(v.idAt(pos))), v.countAt(pos), rows.row(v.idAt(pos)).monoNs});
    return out;
}

// Consecutive identical messages make one row with their count and the last one's time; a
// different message ends the run, and the same message after it starts a new one. Folded as
// rows arrive or afterwards, the rows are the same; a hidden message between two runs joins
// them in the filtered view.
TEST(MonitorFold, RunsEndWhereADifferentMessageComes) {
    const std::vector<Bytes> stream{clock, clock, clock, noteOn, clock, clock, sensing};
    for (const bool foldFirst : {true, false}) {
        MonitorRows rows;
        MonitorView v(rows);
        if (foldFirst) v.setFold(true);
        for (std::size_t i = 0; i < stream.size(); ++i)
            v.rowInserted(
                rows.insertTop(in(Form::channel, stream[i], 100 * (std::int64_t(i) + 1))));
        v.setFold(true);
        v.finish();
        EXPECT_EQ(rowsOf(rows, v), (std::vector<Folded>{{"realtime: FE ", 1, 700},
                                                        {"realtime: F8 ", 2, 600},
                                                        {"90 40 7F ", 1, 400},
                                                        {"realtime: F8 ", 3, 300}}))
            << foldFirst;
        EXPECT_EQ(v.messageCount(), stream.size());

        Filter noOther;
        noOther.setGroupHidden(monitor::Group::other, true);
        v.setFilter(noOther);
        v.finish();
        EXPECT_EQ(rowsOf(rows, v),
                  (std::vector<Folded>{{"realtime: FE ", 1, 700}, {"realtime: F8 ", 5, 600}}));
        v.setFold(false);
        v.finish();
        EXPECT_EQ(v.size(), 6u);
    }
}

// The oldest message leaving a full list takes one off the oldest row's count; the row goes with
// its last message.
TEST(MonitorFold, TheCapTakesFromTheOldestRun) {
    MonitorRows rows(4);
    MonitorView v(rows);
    v.setFold(true);
    for (const Bytes& b : {clock, clock, clock, noteOn, noteOn, noteOn})
        v.rowInserted(rows.insertTop(in(Form::channel, b)));
    ASSERT_EQ(v.size(), 2u);
    EXPECT_EQ(v.countAt(0), 3u);
    EXPECT_EQ(v.countAt(1), 1u);
    v.rowInserted(rows.insertTop(in(Form::channel, noteOn)));
    EXPECT_EQ(v.size(), 1u);
    EXPECT_EQ(v.countAt(0), 4u);
    EXPECT_EQ(v.messageCount(), 4u);
}

// The soak's memory figure counts the view's rows as they are, not the room its ring keeps for
// more: a ring that has just doubled has not yet touched its new half.
TEST(MonitorFold, MemoryInUseFollowsTheRowsNotTheRoomKept) {
    MonitorRows rows;
    MonitorView plain(rows), folded(rows);
    folded.setFold(true);
    for (int i = 0; i < 300; ++i) {
        const auto dropped = rows.insertTop(in(Form::channel, i % 3 ? clock : noteOn));
        plain.rowInserted(dropped);
        folded.rowInserted(dropped);
    }
    EXPECT_EQ(plain.bytesInUse(), 300 * sizeof(std::uint64_t));
    EXPECT_EQ(plain.bytesHeld(), 512 * sizeof(std::uint64_t));
    // Folded: one id and one count for each run of identical messages.
    ASSERT_EQ(folded.size(), 200u);
    EXPECT_EQ(folded.bytesInUse(), 200 * (sizeof(std::uint64_t) + sizeof(std::uint32_t)));
}

// ---- pause ----

TEST(MonitorPause, TheViewHoldsStillAndCountsWhatWaitsThenCatchesUp) {
    MonitorRows rows;
    MonitorView v(rows);
    Filter noClock;
    noClock.setGroupHidden(monitor::Group::clock, true);
    v.setFilter(noClock);
    for (int i = 0; i < 3; ++i)
        v.rowInserted(rows.insertTop(in(Form::channel, noteOn)));
    v.setPaused(true);
    for (const Bytes& b : {noteOn, clock, noteOn, clock, noteOn})
        v.rowInserted(rows.insertTop(in(Form::channel, b)));
    EXPECT_EQ(v.size(), 3u);
    EXPECT_EQ(v.idAt(0), 2u);
    EXPECT_EQ(v.waiting(), 3u);
    EXPECT_FALSE(v.busy());
    // A new filter while paused counts the waiting rows again, and still holds the view.
    v.setFilter({});
    v.finish();
    EXPECT_EQ(v.waiting(), 5u);
    EXPECT_EQ(v.size(), 3u);

    v.setPaused(false);
    EXPECT_TRUE(v.busy());
    v.finish();
    EXPECT_EQ(v.waiting(), 0u);
    EXPECT_EQ(v.size(), 8u);
    EXPECT_EQ(v.idAt(0), 7u);
    v.rowInserted(rows.insertTop(in(Form::channel, noteOn)));
    EXPECT_EQ(v.idAt(0), 8u) << "taken at once again";
}

// ---- search ----

TEST(MonitorSearchView, MatchesAreMarkedOnTheFilteredViewAndFoundBothWays) {
    MonitorRows rows;
    MonitorView v(rows);
    const Bytes poll{0xF0, 0x7E, 0x7F, 0x0E, 0x02, 0x00, 0x01, 0x00, 0xF7};
    const Bytes config{0xF0, 0x7E, 0x7F, 0x25, 0x00, 0x01, 0xF7};
    // ids: 0 config, 1 poll, 2 F1, 3 config, 4 poll (out), 5 config
    v.rowInserted(rows.insertTop(in(Form::sysex, config)));
    v.rowInserted(rows.insertTop(in(Form::sysex, poll)));
    v.rowInserted(rows.insertTop(in(Form::channel, {0xF1, 0x7E})));
    v.rowInserted(rows.insertTop(in(Form::sysex, config)));
    v.rowInserted(rows.insertTop(out(Form::sent, poll)));
    v.setQuery(monitor::Query("7E"));
    v.finish();
    EXPECT_EQ(v.matchCount(), 5u);
    v.rowInserted(rows.insertTop(in(Form::sysex, config)));
    EXPECT_EQ(v.matchCount(), 6u) << "an arriving row is marked as it comes";

    Filter f;
    f.setGroupHidden(monitor::Group::timeCode, true);
    f.hideOut = true;
    v.setFilter(f);
    v.finish();
    v.setQuery(monitor::Query("F0 7E 7F 25"));
    v.finish();
    ASSERT_EQ(shownIds(v), (std::vector<std::uint64_t>{0, 1, 3, 5}));
    EXPECT_EQ(v.matchCount(), 3u);
    // Positions: 0 is id 5, 1 is id 3, 2 is id 1, 3 is id 0.
    EXPECT_EQ(v.nextMatch(0, true), 1u);
    EXPECT_EQ(v.nextMatch(1, true), 3u);
    EXPECT_EQ(v.nextMatch(3, true), std::nullopt);
    EXPECT_EQ(v.nextMatch(3, false), 1u);
    EXPECT_EQ(v.nextMatch(1, false), 0u);
    EXPECT_EQ(v.nextMatch(0, false), std::nullopt);
    v.setQuery(monitor::Query());
    EXPECT_EQ(v.matchCount(), 0u);
    EXPECT_FALSE(v.matchAt(0));
}

// A folded row that a message joins while a new search is still under way is judged by the new
// search.
TEST(MonitorSearchView, AFoldedRowJoinedDuringASearchIsJudgedByIt) {
    MonitorRows rows;
    MonitorView v(rows);
    v.setFold(true);
    v.rowInserted(rows.insertTop(in(Form::channel, clock)));
    v.setQuery(monitor::Query("realtime"));
    v.rowInserted(rows.insertTop(in(Form::channel, clock)));
    v.finish();
    ASSERT_EQ(v.size(), 1u);
    EXPECT_TRUE(v.matchAt(0));
    EXPECT_EQ(v.matchCount(), 1u);
}

// ---- steps ----

// What the view must show, worked out from the store alone: the rows up to `upTo` that the
// filter lets through, runs of identical messages folded.
std::vector<std::pair<std::uint64_t, std::uint32_t>>
reference(const MonitorRows& rows, const Filter& f, bool fold, std::uint64_t upTo,
          const monitor::Query& q, std::vector<bool>* matches) {
    std::vector<std::pair<std::uint64_t, std::uint32_t>> out;
    std::string last;
    for (std::uint64_t id = rows.oldestId(); id < upTo; ++id) {
        const Entry e = rows.entryById(id);
        if (!f.passes(e)) continue;
        const std::string identity(rows.row(id).identity);
        if (fold && !out.empty() && identity == last) {
            out.back() = {id, out.back().second + 1};
        } else {
            out.emplace_back(id, 1);
            if (matches) matches->push_back(q.matches(e));
        }
        last = identity;
    }
    return out;
}

// Rows arrive, and some leave a full list, while the view is rebuilt for a new filter, folding
// or search, a step at a time and paused at times: when the work is done, the view is what a
// fresh look at the store gives.
TEST(MonitorSteps, WorkInStepsEndsWhereAFreshRebuildDoes) {
    std::mt19937 random(28);
    const std::vector<Entry> pool{
        in(Form::channel, clock),
        in(Form::channel, noteOn),
        in(Form::channel, {0xF1, 0x12}),
        in(Form::sysex, {0xF0, 0x7E, 0x7F, 0x2E, 0x01, 0xF7}),
        out(Form::sent, {0xF0, 0x7E, 0x7F, 0x0E, 0x02, 0x00, 0x01, 0x00, 0xF7}),
        out(Form::notSentClosed, {0xF0, 0x7E, 0x7F, 0x11, 0x00, 0xF7})};
    const std::vector<std::string> queries{"", "7E", "realtime", "F0 7E 7F 2E"};
    MonitorRows rows(20000);
    MonitorView v(rows);
    bool paused = false;
    for (int round = 0; round < 60; ++round) {
        const int rowsNow = static_cast<int>(random() % 3000);
        for (int i = 0; i < rowsNow; ++i) {
            Entry e = pool[random() % pool.size()];
            e.monoNs = round * 10000 + i;
            v.rowInserted(rows.insertTop(e));
            if (i % 700 == 0) v.step(std::chrono::nanoseconds(0));
        }
        switch (random() % 5) {
        case 0: {
            Filter f;
            f.hiddenKinds = static_cast<monitor::KindSet>(random() & monitor::allKinds);
            f.hideOut = random() % 4 == 0;
            v.setFilter(f);
            break;
        }
        case 1:
            v.setFold(!v.fold());
            break;
        case 2:
            v.setQuery(monitor::Query(queries[random() % queries.size()]));
            break;
        case 3:
            paused = !paused;
            v.setPaused(paused);
            break;
        default:
            v.step(std::chrono::nanoseconds(0));
            break;
        }
    }
    v.setPaused(false);
    v.finish();
    std::vector<bool> matches;
    const auto expected = reference(rows, v.filter(), v.fold(), rows.nextId(), v.query(), &matches);
    ASSERT_EQ(v.size(), expected.size());
    std::size_t matched = 0;
    for (std::size_t k = 0; k < expected.size(); ++k) {
        const std::size_t pos = expected.size() - 1 - k;
        ASSERT_EQ(v.idAt(pos), expected[k].first) << k;
        ASSERT_EQ(v.countAt(pos), expected[k].second) << k;
        ASSERT_EQ(v.matchAt(pos), matches[k]) << k;
        matched += matches[k];
    }
    EXPECT_EQ(v.matchCount(), matched);
    EXPECT_EQ(v.waiting(), 0u);
}

// One step does a bounded part of a large rebuild and shows the newest rows first.
TEST(MonitorSteps, AStepShowsTheNewestRowsFirst) {
    MonitorRows rows;
    MonitorView v(rows);
    for (int i = 0; i < 100000; ++i)
        v.rowInserted(rows.insertTop(in(Form::channel, i % 2 ? clock : noteOn)));
    Filter noClock;
    noClock.setGroupHidden(monitor::Group::clock, true);
    v.setFilter(noClock);
    EXPECT_EQ(v.size(), 0u);
    EXPECT_FALSE(v.step(std::chrono::nanoseconds(0)));
    ASSERT_GT(v.size(), 0u);
    EXPECT_LT(v.size(), 50000u);
    EXPECT_EQ(v.idAt(0), 99998u);
    v.finish();
    EXPECT_EQ(v.size(), 50000u);
}

// ---- export formats ----

// The CSV of both lists reads back, through a CSV reader written apart, as the entries' fields,
// merged by time; a quote, a comma and a line break in a text survive.
TEST(MonitorExport, CsvReadsBackAsTheEntries) {
    MonitorRows inRows, outRows;
    inRows.insertTop(in(Form::channel, clock, 2'000'000));
    outRows.insertTop(
        monitor::portLine(Direction::out, "outport: \"A, B\"\nsecond line", 1'000'000));
    inRows.insertTop(in(Form::sysex, {0xF0, 0x7E, 0x7F, 0x7F, 0x00, 0xF7}, 3'000'000));
    outRows.insertTop(out(Form::sent, {0xF0, 0x7E, 0x7F, 0x11, 0x00, 0xF7}, 3'000'000));
    const monitorfile::Part a{inRows, {0, 1}};
    const monitorfile::Part b{outRows, {0, 1}};
    const QByteArray file = monitorfile::csv(
        a, b, [](std::int64_t ns) { return qint64(1'700'000'000'000) + ns / 1'000'000; });
    EXPECT_TRUE(file.endsWith("\r\n"));
    const auto records = exportreaders::parseCsv(file.toStdString());
    ASSERT_TRUE(records);
    const auto at = [](qint64 ms) {
        return monitorfile::csvTime(1'700'000'000'000 + ms).toStdString();
    };
    EXPECT_EQ(
        *records,
        (std::vector<exportreaders::Record>{
            {"time", "direction", "kind", "bytes", "text"},
            {at(1), "out", "other", "", "outport: \"A, B\"\nsecond line"},
            {at(2), "in", "clock", "F8", "realtime: F8 "},
            {at(3), "in", "acknowledgement", "F0 7E 7F 7F 00 F7", "parsesysx: F0 7E 7F 7F 00 F7  "},
            {at(3), "out", "revision", "F0 7E 7F 11 00 F7", "Output: Long Data F0 7E 7F 11 00 F7 "},
        }));
    EXPECT_EQ(at(1).size(), std::string("2023-11-14 23:13:20.001").size());
}

// A .syx file holds the whole SysEx messages that crossed, in both directions by time, and
// nothing else: no refused, cut or overflowed message, no channel message.
TEST(MonitorExport, SyxHoldsTheWholeMessagesThatCrossed) {
    MonitorRows inRows, outRows;
    const Bytes reply{0xF0, 0x7E, 0x7F, 0x2E, 0x0B, 0x20, 0xF7};
    const Bytes request{0xF0, 0x7E, 0x7F, 0x1E, 0x00, 0xF7};
    const Bytes gpo{0xF0, 0x7D, 0x7F, 0x03, 0x00, 0xF7};
    inRows.insertTop(in(Form::channel, clock, 1));
    outRows.insertTop(out(Form::sent, request, 2));
    outRows.insertTop(out(Form::notSentClosed, request, 3));
    outRows.insertTop(out(Form::notSentIncomplete, {0xF0, 0x7E}, 4));
    inRows.insertTop(in(Form::sysex, reply, 5));
    inRows.insertTop(in(Form::overflow, {}, 6));
    inRows.insertTop(in(Form::sysex, {0xF0, 0x7E, 0x90, 0xF7}, 7));
    outRows.insertTop(out(Form::sent, gpo, 8));
    std::size_t n = 0;
    const QByteArray file = monitorfile::syx({inRows, {0, 1, 2, 3}}, {outRows, {0, 1, 2, 3}}, &n);
    EXPECT_EQ(n, 3u);
    EXPECT_EQ(exportreaders::splitSyx(file.toStdString()),
              (std::vector<Bytes>{request, reply, gpo}));
    EXPECT_EQ(std::size_t(file.size()), request.size() + reply.size() + gpo.size());
}

} // namespace
