// The timecode watch in the running program: fed by the unit model's quarter frames, full
// frames and link changes, with a timer that notices a stream that stopped. It keeps the
// latest events for the windows and tells the main window's indicator whether an error came
// since the log was last looked at. Qt Core; everything here runs on the GUI thread.
#pragma once

#include "watch/event.h"
#include "watch/eventformat.h"
#include "watch/timecodewatch.h"

#include <QMetaType>
#include <QObject>
#include <QTimer>

#include <cstdint>
#include <deque>
#include <functional>
#include <optional>

class UnitModel;

class TimecodeWatcher : public QObject {
    Q_OBJECT
public:
    // Events kept for the windows and the exports, newest last.
    static constexpr std::size_t keptEvents = 10000;

    explicit TimecodeWatcher(UnitModel& unit, QObject* parent = nullptr);
    ~TimecodeWatcher() override;

    // The monotonic clock the stop timer and the statistics read; tests set their own.
    void setClock(std::function<std::int64_t()> nowNs);
    std::int64_t now() const { return clock(); }

    void setSettings(const watch::Settings& s);
    const watch::Settings& settings() const { return watch.settings(); }

    watch::Statistics statistics() const { return watch.statistics(clock()); }
    watch::LiveState state() const { return watch.state(); }
    std::vector<watch::HistoryPoint> history() const { return watch.history(); }
    void resetStatistics();

    const std::deque<watch::Event>& events() const { return kept; }
    // Monotonic to wall clock, as the unit model converts arrival times.
    watch::WallClock wallClock() const;

    // An error event (jump, repeat, sequence, stopped) came since markSeen.
    bool errorUnseen() const { return unseen; }
    void markSeen();
    // When the last error event happened.
    std::optional<std::int64_t> lastErrorNs() const { return lastError; }

    // The core, for tests that feed it directly.
    watch::TimecodeWatch& core() { return watch; }

signals:
    void eventArrived(const watch::Event& e);
    void errorUnseenChanged(bool unseen);

private:
    void onEvent(const watch::Event& e);
    void armStopTimer();
    void reportLink();

    UnitModel& unit;
    watch::TimecodeWatch watch;
    QTimer stopTimer;
    std::function<std::int64_t()> clock;
    std::deque<watch::Event> kept;
    bool unseen = false;
    std::optional<std::int64_t> lastError;
};

Q_DECLARE_METATYPE(watch::Event)
