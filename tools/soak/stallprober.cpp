// The event loop's stalls: an event posted to the GUI thread, and how long it waited.
#include "stallprober.h"

#include "pollwatch.h"

#include <QCoreApplication>

#include <algorithm>
#include <ctime>

#include <fcntl.h>
#include <unistd.h>

namespace {

const QEvent::Type probeType = static_cast<QEvent::Type>(QEvent::registerEventType());

} // namespace

struct StallProber::ProbeEvent : QEvent {
    ProbeEvent(long long postedNs, SchedStat gui, soakstats::PollMark poll)
        : QEvent(probeType), postedNs(postedNs), gui(gui), poll(poll) {}
    long long postedNs;
    SchedStat gui;            // the GUI thread's figures when it was posted
    soakstats::PollMark poll; // and its time in the event loop's poll()
};

StallProber::StallProber(StallWhere& where, MachineRuler& ruler, RunSampler& sampler)
    : where(where), ruler(ruler), sampler(sampler),
      guiSchedstat(open(("/proc/self/task/" + std::to_string(gettid()) + "/schedstat").c_str(),
                        O_RDONLY | O_CLOEXEC)) {}

StallProber::~StallProber() {
    stop = true;
    if (poster.joinable()) poster.join();
    if (guiSchedstat >= 0) close(guiSchedstat);
}

void StallProber::start() {
    lastTimer = MachineRuler::nowNs();
    startupUntil = lastTimer + startupNs;
    timer.setTimerType(Qt::PreciseTimer);
    timer.setInterval(watchdogMs);
    QObject::connect(&timer, &QTimer::timeout, this, [this] { timerTick(); });
    timer.start();
    poster = std::thread([this] { post(); });
}

bool StallProber::event(QEvent* e) {
    if (e->type() != probeType) return QObject::event(e);
    served(*static_cast<ProbeEvent*>(e));
    return true;
}

// The posting thread.
void StallProber::post() {
    const timespec period{0, probeMs * 1'000'000L};
    while (!stop) {
        nanosleep(&period, nullptr);
        if (pending) continue;
        pending = true;
        const long long now = MachineRuler::nowNs();
        const SchedStat gui = readSchedstat(guiSchedstat);
        const soakstats::PollMark poll = PollWatch::mark();
        where.posted(now);
        QCoreApplication::postEvent(this, new ProbeEvent(now, gui, poll));
    }
}

void StallProber::served(const ProbeEvent& e) {
    const long long now = MachineRuler::nowNs();
    where.served();
    Wait w;
    w.waitedMs = static_cast<double>(now - e.postedNs) / 1e6;
    pending = false;
    if (inWindow(e.postedNs, now)) {
        cur.windowMs = std::max(cur.windowMs, w.waitedMs);
        return;
    }
    const SchedStat gui = readSchedstat(guiSchedstat);
    w.runnableMs = static_cast<double>(gui.waitNs - e.gui.waitNs) / 1e6;
    w.cpuMs = static_cast<double>(gui.runNs - e.gui.runNs) / 1e6;
    // Waiting for work, then the kernel returning the thread to the loop.
    w.inPollMs =
        static_cast<double>(soakstats::inPollNs(e.poll, e.postedNs, PollWatch::mark(), now)) / 1e6;
    w.machineMs =
        w.waitedMs > 1 ? static_cast<double>(ruler.lateWithinNs(e.postedNs, now)) / 1e6 : 0;
    if (w.waitedMs > cur.worst.waitedMs) cur.worst = w;
    if (w.waitedMs <= stallGoalMs) return;
    ++cur.over;
    if (w.inPollMs > w.waitedMs / 2) ++cur.inPoll;
    const std::string place = where.lookedAt(e.postedNs);
    ++placesOver[place.empty() ? std::string("served before a look") : place];
    // The thread ran no code while the event waited: it still sat in the event loop's poll, or
    // it was woken and had neither run nor queued for a CPU.
    if (w.cpuMs < 0.5 && w.runnableMs < 0.5 &&
        (place.rfind("R syscall running", 0) == 0 ||
         place.find("poll_schedule_timeout") != std::string::npos))
        ++cur.undelivered;
    if (waitsOver.size() < maxWaitsListed) {
        const int samples = sampler.samplesWithin(e.postedNs, now);
        const double notSeenMs = static_cast<double>(soakstats::notSeenRunningNs(
                                     gui.runNs - e.gui.runNs, samples, RunSampler::periodNs)) /
                                 1e6;
        waitsOver.push_back({now, w, samples < 0 ? -1 : notSeenMs, place});
    }
}

void StallProber::timerTick() {
    const long long now = MachineRuler::nowNs();
    const double lateMs = static_cast<double>(now - lastTimer) / 1e6 - watchdogMs;
    if (!inWindow(lastTimer, now)) cur.timerMs = std::max(cur.timerMs, lateMs);
    lastTimer = now;
}
