// The event loop's stalls. A thread of its own posts an event to the GUI thread every probeMs,
// one at a time, and the GUI thread notes how long each waited to be served. A loop that is
// waiting for work serves it at once, so the wait is time the loop was busy or blocked, to within
// probeMs. The wait is the figure judged, as it stands; beside it come its parts: the time the
// thread sat in the event loop's poll(), was on a CPU, and was ready to run but waited for a CPU,
// with the machine's own hiccup. A timer the loop runs is also watched: its lateness adds the
// kernel's wake-up delay and is printed apart.
#pragma once

#include "machineruler.h"
#include "runsampler.h"
#include "soakstats.h"
#include "stallwhere.h"

#include <QEvent>
#include <QObject>
#include <QTimer>

#include <atomic>
#include <map>
#include <string>
#include <thread>
#include <vector>

class StallProber : public QObject {
public:
    static constexpr int probeMs = 2;
    static constexpr int watchdogMs = 5;
    static constexpr double stallGoalMs = 16;
    // Stalls this long after a window was opened or closed are the window's: showing a window
    // lays it out and paints it in events posted for after the call.
    static constexpr long long windowGraceNs = 250'000'000;
    // The first seconds are the panel starting: its windows open, lay out and paint for the first
    // time, fonts and glyphs are loaded. Stalls then count with window opening.
    static constexpr long long startupNs = 10'000'000'000;

    // One wait and what it was made of, in milliseconds; the parts may overlap.
    struct Wait {
        double waitedMs = 0;
        double inPollMs = 0;   // the GUI thread inside the event loop's poll()
        double cpuMs = 0;      // the GUI thread on a CPU
        double runnableMs = 0; // ready to run, waiting for a CPU
        double machineMs = 0;  // the machine's own hiccup, seen by the sleeper threads
    };
    struct Interval {
        Wait worst;          // the longest wait outside window opening: the stall
        double windowMs = 0; // the longest wait that overlapped a window's opening
        double timerMs = 0;  // the timer's worst lateness outside window opening
        int over = 0;        // waits over the goal outside window opening
        int inPoll = 0;      // of those, the ones mostly in poll()
        int undelivered = 0; // of those, wake-ups the kernel had not delivered (no CPU time)
    };
    // Where the GUI thread was in waits over the goal outside window opening, and how often.
    std::map<std::string, int> placesOver;
    // Each wait over the goal outside window opening, the first maxWaitsListed of them.
    struct WaitOver {
        long long servedNs;
        Wait wait;
        double notSeenMs; // of its CPU time, the part the run sampler did not see running
        std::string place;
    };
    static constexpr std::size_t maxWaitsListed = 200;
    std::vector<WaitOver> waitsOver;

    StallProber(StallWhere& where, MachineRuler& ruler, RunSampler& sampler);
    ~StallProber() override;

    // The GUI thread's figures now, from its schedstat.
    SchedStat gui() const { return readSchedstat(guiSchedstat); }

    void start();
    // A window was opened or closed between from and to (MachineRuler::nowNs()).
    void windowStep(long long from, long long to) {
        stepFrom = from;
        stepTo = to;
    }
    Interval take() {
        const Interval i = cur;
        cur = {};
        return i;
    }

protected:
    bool event(QEvent* e) override;

private:
    struct ProbeEvent;
    bool inWindow(long long from, long long to) const {
        return from < startupUntil || (stepFrom <= to && from <= stepTo + windowGraceNs);
    }
    void post();
    void served(const ProbeEvent& e);
    void timerTick();

    StallWhere& where;
    MachineRuler& ruler;
    RunSampler& sampler;
    const int guiSchedstat;
    QTimer timer;
    long long lastTimer = 0;
    long long startupUntil = 0;
    long long stepFrom = -1, stepTo = -1;
    Interval cur;
    std::atomic<bool> pending{false};
    std::atomic<bool> stop{false};
    std::thread poster;
};
