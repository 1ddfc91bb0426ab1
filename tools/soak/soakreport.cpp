// What rx9soak prints.
#include "soakreport.h"

#include "framecheck.h"
#include "machineruler.h"
#include "runsampler.h"

#include <algorithm>
#include <cstdio>

// Folds one interval into the run's totals. The worst wait is kept with its parts, chosen by its
// wait alone. The window and timer figures keep their maxima, and the counts add up.
// silentIntervals and portsClosedIntervals are not touched here.
void RunTotals::add(const StallProber::Interval& iv) {
    // The test is strictly greater, so of two equal waits the earlier one stays.
    if (iv.worst.waitedMs > worst.waitedMs) worst = iv.worst;
    worstWindowMs = std::max(worstWindowMs, iv.windowMs);
    worstTimerMs = std::max(worstTimerMs, iv.timerMs);
    over += iv.over;
    inPoll += iv.inPoll;
    undelivered += iv.undelivered;
}

// Prints the notes that come before the first sample: what each column means, the clock the run's
// times count from, and which of the optional measures work on this machine.
void printIntro(double minutes, int sampleMs, std::size_t sleepers, long long runStartNs,
                const RunSampler& sampler, bool pollWatched) {
    // sampleMs is turned into seconds and startupNs into whole seconds, so 10'000'000'000 prints
    // as 10.
    std::printf("Soak run: %g minutes, a sample every %d s. A stall is how long an event posted to "
                "the GUI thread every %d ms waited to be served, as it stands; its parts follow in "
                "brackets and are not taken off (they may overlap): the time the thread sat in "
                "the event loop's poll(), was on a CPU, and was ready to run but waited for a CPU. "
                "\"timer\" is the worst lateness of a %d ms timer, which adds the kernel's wake-up "
                "delay; \"machine\" is the longest hiccup that %zu sleeper threads, one on each "
                "CPU, saw apart from waiting for their CPU; \"window\" stalls overlap a window "
                "opening or closing, or the first %lld s while the panel starts.\n",
                minutes, sampleMs / 1000, StallProber::probeMs, StallProber::watchdogMs, sleepers,
                StallProber::startupNs / 1'000'000'000);
    // The start is printed so that times in this output can be matched with a perf recording made
    // on the same clock.
    std::printf("The run's times count from %.3f s on CLOCK_MONOTONIC (the clock perf record -k "
                "CLOCK_MONOTONIC stamps its samples with).\n",
                static_cast<double>(runStartNs) / 1e9);
    // This is checked once, at the start; a sampler that later hits a gap is reported in the
    // summary.
    if (sampler.active())
        std::printf("The GUI thread's running time is sampled every %lld ms of its CPU time "
                    "(perf's CPU clock, kernel time included), to tell the CPU time in a wait "
                    "that was not seen running.\n",
                    RunSampler::periodNs / 1'000'000);
    else
        std::printf("The GUI thread's running time cannot be sampled (%s).\n",
                    sampler.why().c_str());
    // Without the hook the poll marks stay at zero, so the poll part of each stall prints as zero.
    if (!pollWatched)
        std::printf("The event loop does not run on GLib: its time in poll() is not known.\n");
}

// Prints one line for each sample. The stall and its brackets are the interval's worst wait
// outside window opening.
void printSample(const SampleLine& l) {
    const soakstats::Sample& s = *l.sample;
    const StallProber::Wait& w = l.interval->worst;
    // Bytes become MB by dividing by 1048576. sent prints the running count and, after the plus,
    // how far it has gone past sentBefore. The last two fields print only when the ports are
    // closed or the monitor is capped.
    std::printf("%6.0f s  rss %7.1f MB  monitor %8zu rows %6.1f MB  stall %5.1f ms (poll %5.1f, "
                "cpu %5.1f, runnable %5.1f)  timer %5.1f ms  machine %5.1f ms  window %6.1f ms  "
                "sent %8llu (+%llu)  malformed %llu  idle %3.0f%%  loop in poll %3.0f%%%s%s\n",
                s.seconds, s.rssBytes / 1048576.0, l.monitorRows, s.monitorBytes / 1048576.0,
                w.waitedMs, w.inPollMs, w.cpuMs, w.runnableMs, l.interval->timerMs, l.machineMs,
                l.interval->windowMs, static_cast<unsigned long long>(l.sent),
                static_cast<unsigned long long>(l.sent - l.sentBefore),
                static_cast<unsigned long long>(l.malformed), l.idlePercent, l.inPollPercent,
                l.portsOpen ? "" : "  PORTS CLOSED", s.monitorCapped ? "  capped" : "");
}

// Every pointer in end is read without a check, so all of them must be set before this is called.
void printSummary(const RunEnd& end) {
    const RunTotals& t = *end.totals;
    const soakstats::Growth& g = end.growth;
    // A run with no samples prints 0 s rather than reading an empty vector.
    std::printf("\nSummary after %.0f s\n", t.samples.empty() ? 0.0 : t.samples.back().seconds);
    std::printf("  memory growth: %+.2f MB per hour over %zu samples from %.0f s (%s)\n",
                g.bytesPerHour / 1048576.0, g.samplesUsed, g.fromSeconds,
                g.capped ? "the monitor capped; resident memory as it stands"
                         : "the monitor not capped; resident memory less the bytes its rows and "
                           "their index hold");
    // The estimate prints only while the monitor grows uncapped: 2.5 rows a second toward a cap of
    // 90000 rows prints 10.0 hours.
    if (!g.capped && end.rowRate > 0)
        std::printf("  the monitor's receive list gained %.1f rows a second; its cap of %zu rows "
                    "would be reached after about %.1f hours\n",
                    end.rowRate, end.rowCap, static_cast<double>(end.rowCap) / end.rowRate / 3600);
    std::printf("  worst stall outside window opening: %.1f ms; in it, not taken off: %.1f ms in "
                "poll(), %.1f ms on a CPU, %.1f ms ready to run and waiting for a CPU, a machine "
                "hiccup of %.1f ms\n",
                t.worst.waitedMs, t.worst.inPollMs, t.worst.cpuMs, t.worst.runnableMs,
                t.worst.machineMs);
    // inPoll and undelivered are both counted only among the waits over the goal, and a wait may
    // be in both.
    std::printf("  waits over %.0f ms outside window opening: %d; %d of them mostly with the GUI "
                "thread in the event loop's poll() (waiting for the kernel to return it); %d with "
                "no CPU time and no wait for a CPU, the thread in poll or woken and not yet run\n",
                StallProber::stallGoalMs, t.over, t.inPoll, t.undelivered);
    std::printf("  the %d ms timer's worst lateness outside window opening: %.1f ms\n",
                StallProber::watchdogMs, t.worstTimerMs);
    // The ruler's worst is taken over the whole run, window opening included.
    std::printf("  the machine's longest hiccup, seen by a sleeper thread apart from the panel: "
                "%.1f ms\n",
                end.ruler->worstMs());
    // How much of the thread's CPU time the samples saw over the whole run: most of it, unless
    // the sampling itself misses work, since the hiccups are short and few.
    if (end.sampler->active())
        std::printf("  the GUI thread's running time was sampled throughout the run: the samples "
                    "saw %.0f ms of its %.0f ms on a CPU (%.1f %%)\n",
                    end.sampledMs, end.guiRunMs,
                    end.guiRunMs > 0 ? 100.0 * end.sampledMs / end.guiRunMs : 0.0);
    else
        std::printf("  the GUI thread's running time was not sampled for all of the run (%s)\n",
                    end.sampler->why().c_str());
    std::printf("  worst stall while a window opened or closed, or the panel started: %.1f ms\n",
                t.worstWindowMs);
    // The idle share is printed only as context, and no goal below reads it.
    std::printf("  the machine's CPUs were idle %.0f %% of the run (a busy machine makes stalls "
                "that are not the panel's)\n",
                end.idlePercent);
    std::printf("  messages the panel sent: %llu, malformed: %llu\n",
                static_cast<unsigned long long>(end.check->messages()),
                static_cast<unsigned long long>(end.check->malformed()));
    // Only the checker's examples are listed; the error line prints only when there is an error.
    for (const std::string& e : end.check->examples())
        std::printf("    malformed: %s\n", e.c_str());
    if (const std::string error = end.check->lastError(); !error.empty())
        std::printf("  the checker's MIDI error: %s\n", error.c_str());
    std::printf("  panel messages shown: %d\n", end.panelMessages);
    // Syscall numbers are the machine's (x86-64: 7 poll, 202 futex, 0 read, 1 write, 232
    // epoll_wait, 271 ppoll); "running" is user code.
    std::printf("  where the GUI thread was in waits over %.0f ms outside window opening (state, "
                "system call, kernel wait):\n",
                StallProber::stallGoalMs);
    // placesOver is a std::map, so the places print in the order of their text, not of their
    // counts.
    for (const auto& [place, count] : end.prober->placesOver)
        std::printf("    %5d  %s\n", count, place.c_str());
    // The heading is left out when no wait went over the goal.
    if (!end.prober->waitsOver.empty())
        std::printf("  those waits one by one (s into the run: the wait; in it the time in poll(), "
                    "on a CPU with the part not seen running in brackets, waiting for a CPU, the "
                    "machine's hiccup):\n");
    // Each wait prints its time into the run from servedNs. A negative notSeenMs means the sampler
    // could not vouch and prints a dash; otherwise the whole milliseconds print. The temporary
    // string from to_string lives to the end of the printf, so its c_str stays valid.
    for (const StallProber::WaitOver& o : end.prober->waitsOver)
        std::printf("    %7.1f s: %5.1f ms; poll %5.1f, cpu %5.1f (%s), cpu wait %5.1f, machine "
                    "%5.1f  %s\n",
                    static_cast<double>(o.servedNs - end.runStartNs) / 1e9, o.wait.waitedMs,
                    o.wait.inPollMs, o.wait.cpuMs,
                    o.notSeenMs < 0 ? "-" : std::to_string(static_cast<int>(o.notSeenMs)).c_str(),
                    o.wait.runnableMs, o.wait.machineMs,
                    o.place.empty() ? "served before a look" : o.place.c_str());
}

// Collects each goal the run missed, in words; an empty list means every goal checked here was
// met.
std::vector<std::string> missedGoals(const RunEnd& end, double maxGrowthMb) {
    const RunTotals& t = *end.totals;
    std::vector<std::string> missed;
    // Growth is compared in MB per hour; a shrinking run gives a negative slope and never misses
    // this goal.
    if (end.growth.bytesPerHour / 1048576.0 > maxGrowthMb) {
        char text[80];
        std::snprintf(text, sizeof text, "memory grew more than %g MB per hour", maxGrowthMb);
        missed.push_back(text);
    }
    // The 16 in the text is written out by hand and matches stallGoalMs as declared.
    if (t.worst.waitedMs > StallProber::stallGoalMs)
        missed.push_back("a stall over 16 ms outside window opening");
    if (end.check->malformed() > 0) missed.push_back("malformed messages sent");
    // A checker that never connected also sent nothing malformed, so this entry keeps such a run
    // from passing.
    if (!end.check->connected()) missed.push_back("the panel's output port never appeared");
    if (t.silentIntervals > 0)
        missed.push_back(std::to_string(t.silentIntervals) + " intervals without a message sent");
    if (t.portsClosedIntervals > 0)
        missed.push_back(std::to_string(t.portsClosedIntervals) + " samples with the ports closed");
    // With fewer than two samples the slope is 0, which would pass the growth check, so this entry
    // keeps such a run from passing.
    if (end.growth.samplesUsed < 2) missed.push_back("too few samples for the memory growth");
    return missed;
}
