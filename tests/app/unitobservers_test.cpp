// Two observers beside the windows on the unit model of the running panel: the application
// context on the simulated unit. Both see every event the windows see, in the same order, each
// block from the unit with the time it arrived, taken when it came and not when the GUI thread
// got to it.
#include "app/appcontext.h"
#include "controls/qvpoz.h"
#include "midi/simulatedservice.h"
#include "midiwindow/midiio.h"
#include "midiwindow/midiioui.h"
#include "midiwindow/monitorlist.h"
#include "panel/mainwindow.h"
#include "unit/unitmodel.h"
#include "unitinfo/flash.h"
#include "utils/qvsr.h"

#include "dialogrecorder.h"
#include "qtwait.h"

#include <QCheckBox>
#include <QDateTime>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

// Every signal of the unit model in the order it came: what the event carries, as text; for
// what was received from the unit, its arrival time; and when this observer handled it.
class Observer : public QObject {
public:
    struct Event {
        std::string what;
        std::int64_t arrivalNs = -1; // -1: not something received
        std::int64_t handledNs = 0;
        bool operator==(const Event& o) const { return what == o.what && arrivalNs == o.arrivalNs; }
    };

    explicit Observer(UnitModel& u) {
        connect(&u, &UnitModel::frontPanelChanged, this, [this](const FrontPanel& p) {
            add("front panel " + p.displayText() + " mode " + std::to_string(p.mode));
        });
        connect(&u, &UnitModel::generatorResetChanged, this, [this](const GeneratorReset& r) {
            add("generator reset " + qvsr::mb2hex(ByteBuffer(r.bcd.data(), r.bcd.size()), 4));
        });
        connect(&u, &UnitModel::configurationChanged, this,
                [this](std::size_t start, std::size_t count) {
                    add("configuration " + std::to_string(start) + "+" + std::to_string(count));
                });
        connect(&u, &UnitModel::otherConfigArrived, this,
                [this](std::uint8_t code) { add("other configuration " + std::to_string(code)); });
        connect(&u, &UnitModel::revisionChanged, this,
                [this](const std::string& core, const std::string& main) {
                    add("revision " + core + " / " + main);
                });
        connect(&u, &UnitModel::gpioChanged, this, [this](std::uint8_t in, std::uint8_t out) {
            add("gpio " + std::to_string(in) + " " + std::to_string(out));
        });
        connect(&u, &UnitModel::acknowledgementArrived, this, [this] { add("acknowledgement"); });
        connect(&u, &UnitModel::quarterFrameArrived, this, [this](const QuarterFrame& q) {
            add("quarter frame " + std::to_string(q.data), q.monoNs);
        });
        connect(&u, &UnitModel::positionArrived, this,
                [this](const TimecodePosition& p) { add("position " + p.text(), p.monoNs); });
        connect(&u, &UnitModel::fullFrameArrived, this,
                [this](const TimecodePosition& p) { add("full frame " + p.text(), p.monoNs); });
        connect(&u, &UnitModel::gpoConfigReported, this,
                [this](const std::string& tc) { add("gpo configuration " + tc); });
        connect(&u, &UnitModel::gpoDataReported, this, [this] { add("gpo data"); });
        connect(&u, &UnitModel::countersChanged, this, [this] { add("counters"); });
        connect(&u, &UnitModel::userMessage, this,
                [this](const QString& text) { add("message " + text.toStdString()); });
        connect(&u, &UnitModel::monitorEntry, this, [this](const monitor::Entry& e) {
            entries.push_back(e);
            const bool received =
                e.direction == monitor::Direction::in && e.form != monitor::Form::port;
            add("entry " + monitor::monitorText(e), received ? e.monoNs : -1);
        });
        connect(&u, &UnitModel::rawBlock, this,
                [this](bool input, const ByteBuffer& b, std::int64_t at) {
                    add((input ? "in " : "out ") + qvsr::mb2hex(b, b.size()), input ? at : -1);
                });
        connect(&u, &UnitModel::linkChanged, this, [this] { add("link"); });
    }

    long count(const std::string& prefix) const {
        return std::count_if(events.begin(), events.end(),
                             [&](const Event& e) { return e.what.rfind(prefix, 0) == 0; });
    }
    // The last event that begins with prefix.
    const Event* last(const std::string& prefix) const {
        for (auto it = events.rbegin(); it != events.rend(); ++it)
            if (it->what.rfind(prefix, 0) == 0) return &*it;
        return nullptr;
    }

    std::vector<Event> events;
    std::vector<monitor::Entry> entries;

private:
    void add(std::string what, std::int64_t arrivalNs = -1) {
        events.push_back({std::move(what), arrivalNs, UnitModel::monotonicNs()});
    }
};

// The entries of a monitor list, oldest first.
std::vector<monitor::Entry> listed(const MonitorList& list) {
    std::vector<monitor::Entry> out;
    for (std::size_t i = list.rowCount(); i-- > 0;)
        out.push_back(list.rows().entry(i));
    return out;
}

// The entries of one direction, from index from on.
std::vector<monitor::Entry> side(const std::vector<monitor::Entry>& all, std::size_t from,
                                 monitor::Direction d) {
    std::vector<monitor::Entry> out;
    for (std::size_t i = from; i < all.size(); ++i)
        if (all[i].direction == d) out.push_back(all[i]);
    return out;
}

void expectSameEntries(const std::vector<monitor::Entry>& shown,
                       const std::vector<monitor::Entry>& seen, const char* list) {
    ASSERT_EQ(shown.size(), seen.size()) << list;
    for (std::size_t i = 0; i < shown.size(); ++i) {
        // The note is the window's own (the main window's position beside a reply).
        EXPECT_EQ(shown[i].bytes, seen[i].bytes) << list << " " << i;
        EXPECT_EQ(shown[i].form, seen[i].form) << list << " " << i;
        EXPECT_EQ(shown[i].kind, seen[i].kind) << list << " " << i;
        EXPECT_EQ(shown[i].monoNs, seen[i].monoNs) << list << " " << i;
    }
}

} // namespace

TEST(UnitObservers, TwoObserversSeeEveryEventTheWindowsSeeInOrderWithArrivalTimes) {
    QTemporaryDir prefs;
    ASSERT_TRUE(prefs.isValid());
    DialogRecorder dlg;
    AppContext context(std::make_unique<SimulatedMidiService>(), prefs.path(),
                       QStringLiteral(RX9_DEFINITION_FILE));
    // Connected before anything happens, as a feature that watches the unit would be.
    Observer a(context.unit());
    Observer b(context.unit());
    context.start();
    EXPECT_EVENTUALLY(!context.launcher().showHandlingPending(), 2000);
    QTest::mouseClick(context.launcher().krun, Qt::LeftButton);
    Main& main = context.main();

    // The MIDI window lists every entry from here on: shown, with "MTC Disp" on.
    midiio& midi = context.midi();
    midi.setvisible(true);
    midi.ui().mtccapture->setChecked(true);
    midi.kclear_Action();
    const std::size_t from = a.entries.size();

    // The panel runs: the poll, the unit's time code, a key press and a revision request.
    QTest::qWait(1000);
    QTest::mouseClick(main.key1(2), Qt::LeftButton);
    QTest::qWait(500);

    // A reply that arrives while the GUI thread is busy keeps the time it arrived: the
    // simulated unit answers at once, and the GUI thread gets to it only after the pause.
    const std::int64_t asked = UnitModel::monotonicNs();
    const qint64 askedWall = QDateTime::currentMSecsSinceEpoch();
    context.unit().requestRevision();
    const std::int64_t answered = UnitModel::monotonicNs();
    const qint64 answeredWall = QDateTime::currentMSecsSinceEpoch();
    QThread::msleep(200);
    const std::int64_t busyUntil = UnitModel::monotonicNs();
    EXPECT_EVENTUALLY(a.count("revision ") == 1, 2000);
    QTest::qWait(500);

    // Both observers saw the same events, in the same order, with the same arrival times.
    EXPECT_EQ(a.events, b.events);
    EXPECT_GE(a.count("quarter frame "), 100);
    EXPECT_GE(a.count("position "), 10);
    EXPECT_GE(a.count("front panel "), 1);

    // Whatever came from the unit arrived in order, and before it was handled.
    std::int64_t previous = 0;
    for (const auto& e : a.events) {
        if (e.arrivalNs < 0) continue;
        EXPECT_GE(e.arrivalNs, previous) << e.what;
        EXPECT_LE(e.arrivalNs, e.handledNs) << e.what;
        previous = e.arrivalNs;
    }
    const Observer::Event* reply = a.last("in F0 7E 7F 21 ");
    ASSERT_NE(reply, nullptr);
    EXPECT_GE(reply->arrivalNs, asked);
    EXPECT_LE(reply->arrivalNs, answered);
    EXPECT_GE(reply->handledNs, busyUntil);
    // The wall-clock time of the arrival, from the reference the model keeps.
    EXPECT_GE(context.unit().wallMs(reply->arrivalNs), askedWall - 5);
    EXPECT_LE(context.unit().wallMs(reply->arrivalNs), answeredWall + 5);

    // The windows show what the observers saw: the MIDI window lists the same entries in the
    // same order with the same times, and the main window shows the last position, the last
    // front panel and the acknowledgements counted.
    expectSameEntries(listed(*midi.ui().eListin), side(a.entries, from, monitor::Direction::in),
                      "in");
    expectSameEntries(listed(*midi.ui().eListout), side(a.entries, from, monitor::Direction::out),
                      "out");
    const Observer::Event* position = a.last("position ");
    ASSERT_NE(position, nullptr);
    EXPECT_EQ("position " + main.mtcdisp()->caption().toStdString(), position->what);
    const Observer::Event* panel = a.last("front panel ");
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->what.rfind("front panel " + main.mpoz()->caption().toStdString() + " ", 0),
              0u);
    EXPECT_EQ(midi.ui().ackcount->text().toLong(), a.count("acknowledgement"));
    EXPECT_TRUE(dlg.messages.isEmpty()) << dlg.messages.join('|').toStdString();
}
