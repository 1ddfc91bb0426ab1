// The timecode watch in the running program, on the unit model's events.
#include "watch/timecodewatcher.h"

#include "unit/unitmodel.h"

#include <algorithm>

namespace {

// Maps the unit model's link state onto the watch's; a value outside the three cases falls through
// to closed.
watch::PortState portState(UnitModel::LinkState s) {
    switch (s) {
    case UnitModel::LinkState::open:
        return watch::PortState::open;
    case UnitModel::LinkState::lost:
        return watch::PortState::lost;
    case UnitModel::LinkState::closed:
        return watch::PortState::closed;
    }
    return watch::PortState::closed;
}

} // namespace

// The sink is set before statistics are reset and before reportLink, so the first link report
// already reaches onEvent; that first report only fixes the starting state.
TimecodeWatcher::TimecodeWatcher(UnitModel& u, QObject* parent)
    : QObject(parent), unit(u), clock([] { return UnitModel::monotonicNs(); }) {
    qRegisterMetaType<watch::Event>();
    watch.setSink([this](const watch::Event& e) { onEvent(e); });
    watch.resetStatistics(clock());
    stopTimer.setSingleShot(true);
    connect(&stopTimer, &QTimer::timeout, this, [this] {
        // Quarter frames that arrived but wait to be handed over count before the deadline.
        unit.takeArrived();
        watch.tick(clock());
        armStopTimer();
    });
    connect(&unit, &UnitModel::quarterFrameArrived, this, [this](const QuarterFrame& q) {
        watch.quarterFrame(q.data, q.monoNs);
        // armStopTimer does nothing while the timer is active, so stopping it first makes the new
        // deadline take effect.
        stopTimer.stop();
        armStopTimer();
    });
    connect(&unit, &UnitModel::fullFrameArrived, this, [this](const TimecodePosition& p) {
        const watch::Timecode tc{p.hours, p.minutes, p.seconds, p.frames};
        // Only the two low bits of the rate code become the Rate.
        watch.fullFrame(tc, static_cast<watch::Rate>(p.rateCode & 3), p.monoNs);
    });
    connect(&unit, &UnitModel::linkChanged, this, &TimecodeWatcher::reportLink);
    reportLink();
}

TimecodeWatcher::~TimecodeWatcher() = default;

void TimecodeWatcher::setClock(std::function<std::int64_t()> nowNs) {
    clock = std::move(nowNs);
    // Statistics restart on the new clock, so their start time and later readings share one time
    // base.
    watch.resetStatistics(clock());
}

void TimecodeWatcher::setSettings(const watch::Settings& s) {
    watch.setSettings(s);
    // The new settings may change the stop time, so the timer is armed again from the new
    // deadline.
    stopTimer.stop();
    armStopTimer();
}

void TimecodeWatcher::resetStatistics() {
    watch.resetStatistics(clock());
}

watch::WallClock TimecodeWatcher::wallClock() const {
    const UnitModel* u = &unit;
    return [u](std::int64_t monoNs) { return u->wallMs(monoNs); };
}

void TimecodeWatcher::markSeen() {
    if (!unseen) return;
    unseen = false;
    emit errorUnseenChanged(false);
}

void TimecodeWatcher::reportLink() {
    watch.linkState(portState(unit.linkState()), unit.unitAnswering(), clock());
}

void TimecodeWatcher::onEvent(const watch::Event& e) {
    kept.push_back(e);
    // Keeps at most keptEvents events by dropping the oldest.
    if (kept.size() > keptEvents) kept.pop_front();
    if (e.isError()) {
        lastError = e.monoNs;
        // The signal fires only when unseen changes from false to true.
        if (!unseen) {
            unseen = true;
            emit errorUnseenChanged(true);
        }
    }
    emit eventArrived(e);
}

// One shot at the time the stream would count as stopped; each quarter frame sets it again, so
// while the time code runs it never fires.
void TimecodeWatcher::armStopTimer() {
    if (stopTimer.isActive()) return;
    const auto deadline = watch.stopDeadline();
    if (!deadline) return;
    // Rounds up so the timer never fires early: a deadline 2,500,000 ns ahead gives 2 + 1 = 3 ms.
    // A deadline already past clamps to 1 ms.
    const std::int64_t ms = (*deadline - clock()) / 1'000'000 + 1;
    stopTimer.start(static_cast<int>(std::clamp<std::int64_t>(ms, 1, 24 * 3600 * 1000)));
}
