// What rx9soak prints: the opening notes, a line every sample, the summary and the verdict.
#pragma once

#include "stallprober.h"

#include "soakstats.h"

#include <cstdint>
#include <string>
#include <vector>

class FrameCheck;
class MachineRuler;
class RunSampler;

// The run's figures as the samples add them up.
struct RunTotals {
    std::vector<soakstats::Sample> samples;
    StallProber::Wait worst; // the longest wait outside window opening, with its parts
    double worstWindowMs = 0, worstTimerMs = 0;
    int over = 0, inPoll = 0, undelivered = 0;
    int silentIntervals = 0, portsClosedIntervals = 0;

    void add(const StallProber::Interval& iv);
};

// One sample's line.
struct SampleLine {
    const soakstats::Sample* sample;
    std::size_t monitorRows;
    const StallProber::Interval* interval;
    double machineMs, idlePercent, inPollPercent;
    std::uint64_t sent, sentBefore, malformed;
    bool portsOpen;
};
void printSample(const SampleLine& l);

void printIntro(double minutes, int sampleMs, std::size_t sleepers, long long runStartNs,
                const RunSampler& sampler, bool pollWatched);

// Everything the summary reads at the end of the run.
struct RunEnd {
    const RunTotals* totals = nullptr;
    const StallProber* prober = nullptr;
    const MachineRuler* ruler = nullptr;
    RunSampler* sampler = nullptr;
    FrameCheck* check = nullptr;
    long long runStartNs = 0; // CLOCK_MONOTONIC when the run began
    soakstats::Growth growth;
    double rowRate = 0;     // rows a second the monitor's receive list gained
    std::size_t rowCap = 0; // the list's cap
    double sampledMs = 0;   // of the GUI thread's CPU time, what the run sampler saw
    double guiRunMs = 0;    // the GUI thread's CPU time over the run
    double idlePercent = 0; // the machine's idle share over the run
    int panelMessages = 0;  // message boxes the panel showed
};
void printSummary(const RunEnd& end);

// The goals missed, each in words; none when every goal is met.
std::vector<std::string> missedGoals(const RunEnd& end, double maxGrowthMb);
