// The timecode watch: assembly, checks, events, statistics and history.
#include "watch/timecodewatch.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace watch {

namespace {

constexpr std::int64_t secondNs = 1'000'000'000;
// Drift that went beyond the threshold has come back once it is inside this share of it, so a
// figure hovering at the threshold does not report over and over.
constexpr double driftBackShare = 0.9;

std::int64_t floorSecond(std::int64_t ns) {
    const std::int64_t q = ns / secondNs;
    return (ns < 0 && q * secondNs != ns ? q - 1 : q) * secondNs;
}

} // namespace

TimecodeWatch::TimecodeWatch(Sink s) : sink(std::move(s)) {
    ring.resize(historySeconds);
    rateTimes();
}

void TimecodeWatch::setSettings(const Settings& s) {
    config = s;
    rateTimes();
}

void TimecodeWatch::rateTimes() {
    const double frame = framePeriodNs(lastRate.value_or(Rate::fps24));
    nominalQfNs = frame / 4;
    stopTime = config.stopNs > 0 ? config.stopNs : std::llround(4 * frame);
}

std::int64_t TimecodeWatch::stopNs() const {
    return stopTime;
}

std::optional<std::int64_t> TimecodeWatch::stopDeadline() const {
    if (!running || !lastQfNs) return std::nullopt;
    return *lastQfNs + stopNs();
}

Event TimecodeWatch::event(Kind kind, std::int64_t monoNs) const {
    Event e;
    e.kind = kind;
    e.monoNs = monoNs;
    e.timecode = lastPos;
    e.rate = lastRate;
    return e;
}

void TimecodeWatch::emitEvent(Event e) {
    ++counts[static_cast<std::size_t>(e.kind)];
    if (sink) sink(e);
}

// Quarter frames in forward order, pieces 0 to 7; a position is whole at piece 7.
void TimecodeWatch::quarterFrame(std::uint8_t data, std::int64_t monoNs) {
    if (data >= 0x80) return;
    if (!since) since = monoNs;
    if (lastQfNs && monoNs - *lastQfNs > stopNs()) {
        if (running) stop(*lastQfNs + stopNs());
        expectPiece = -1;
        qfSince = 0;
    }
    if (running) interval(monoNs);
    lastQfNs = monoNs;
    ++qfSince;
    piece(data >> 4, data & 0x0F, monoNs);
}

void TimecodeWatch::piece(int p, int nibble, std::int64_t monoNs) {
    // Joining a stream, after a stop, a locate or a broken cycle: silence until a piece 0.
    if (expectPiece < 0) {
        if (p != 0) return;
        expectPiece = 0;
    }
    if (p != expectPiece) {
        // One report per break: the next one only after a whole position came.
        if (inStep) {
            Event e = event(Kind::sequence, monoNs);
            e.expected = expectPiece;
            e.received = p;
            emitEvent(e);
        }
        inStep = false;
        expectPiece = -1;
        if (p != 0) return;
        expectPiece = 0;
    }
    nibbles[static_cast<std::size_t>(p)] = static_cast<std::uint8_t>(nibble);
    pieceNs[static_cast<std::size_t>(p)] = monoNs;
    expectPiece = (p + 1) % 8;
    if (p != 7) return;

    // Pieces 0/1 frames, 2/3 seconds, 4/5 minutes, 6/7 hours; piece 7 is 0 r r h.
    Timecode tc;
    tc.frames = static_cast<std::uint8_t>(nibbles[0] | (nibbles[1] & 0x01) << 4);
    tc.seconds = static_cast<std::uint8_t>(nibbles[2] | (nibbles[3] & 0x03) << 4);
    tc.minutes = static_cast<std::uint8_t>(nibbles[4] | (nibbles[5] & 0x03) << 4);
    tc.hours = static_cast<std::uint8_t>(nibbles[6] | (nibbles[7] & 0x01) << 4);
    position(tc, static_cast<Rate>((nibbles[7] >> 1) & 0x03), monoNs);
}

void TimecodeWatch::position(const Timecode& tc, Rate rate, std::int64_t monoNs) {
    ++positions;
    inStep = true;
    const auto accept = [&](bool continuous) {
        if (continuous) {
            stretchFrames += framesBetween(*lastPos, tc, rate);
        } else {
            fit.breakStretch();
            stretchFrames = 0;
        }
        lastPos = tc;
        if (lastRate != rate) {
            lastRate = rate;
            rateTimes();
        }
        lastPosNs = monoNs;
        qfSince = 0;
        locatedPos.reset();
        // The position is the frame at piece 0, each piece a quarter frame after the one before:
        // the cycle's mean arrival is that of the time code 7/8 of a frame on. Eight arrivals
        // in one sample scatter less than one does.
        std::int64_t sum = 0;
        for (std::int64_t at : pieceNs)
            sum += at - pieceNs[0];
        fit.add(pieceNs[0] + sum / 8,
                (static_cast<double>(stretchFrames) + 0.875) * framePeriodNs(rate));
        checkDrift(monoNs);
    };

    if (!running) {
        running = true;
        runStartNs = monoNs;
        accept(false);
        emitEvent(event(Kind::started, monoNs));
        return;
    }
    if (rate != lastRate) {
        Event e = event(Kind::rate, monoNs);
        e.timecode = tc;
        e.rate = rate;
        e.fromRate = lastRate;
        accept(false);
        emitEvent(e);
        return;
    }
    if (!validAt(tc, rate)) {
        // No such label: reported, and the stream is judged by the positions around it.
        Event e = event(Kind::jump, monoNs);
        e.timecode = tc;
        e.from = lastPos;
        e.to = tc;
        e.invalid = true;
        emitEvent(e);
        return;
    }
    accept(continues(tc, rate, monoNs));
}

bool TimecodeWatch::continues(const Timecode& tc, Rate rate, std::int64_t monoNs) {
    const auto jump = [&](const Timecode& from, std::int32_t frames) {
        Event e = event(Kind::jump, monoNs);
        e.timecode = tc;
        e.from = from;
        e.to = tc;
        e.frames = frames;
        emitEvent(e);
    };
    if (locatedPos) {
        // After a locate the quarter frames start at its position or one frame or one
        // position after it.
        if (locatedRate == rate && validAt(*locatedPos, rate)) {
            const std::int32_t d = framesBetween(*locatedPos, tc, rate);
            if (d < 0 || d > 2) jump(*locatedPos, d);
        }
        return false;
    }
    if (!validAt(*lastPos, rate)) return false;
    // Each position spans two frames; a cycle lost to a sequence error still moved time on.
    const std::int64_t cycles = std::max<std::int64_t>(1, (qfSince + 4) / 8);
    const std::int32_t d = framesBetween(*lastPos, tc, rate);
    if (d == 2 * cycles) return true;
    if (d == 0) {
        Event e = event(Kind::repeat, monoNs);
        e.timecode = tc;
        emitEvent(e);
    } else {
        jump(*lastPos, d);
    }
    return false;
}

void TimecodeWatch::fullFrame(const Timecode& tc, Rate rate, std::int64_t monoNs) {
    if (!since) since = monoNs;
    Event e = event(Kind::located, monoNs);
    e.timecode = tc;
    e.rate = rate;
    e.from = lastPos;
    emitEvent(e);
    locatedPos = tc;
    locatedRate = rate;
    expectPiece = -1;
    inStep = false;
    qfSince = 0;
    fit.breakStretch();
}

void TimecodeWatch::linkState(PortState port, bool answering, std::int64_t monoNs) {
    if (!since) since = monoNs;
    if (!linkKnown) {
        linkKnown = true;
        linkPort = port;
        linkAnswering = answering;
        return;
    }
    const bool portChanged = port != linkPort;
    const bool answeringChanged = answering != linkAnswering;
    if (!portChanged && !answeringChanged) return;
    Event e = event(Kind::link, monoNs);
    e.port = port;
    e.portBefore = linkPort;
    e.answering = answering;
    e.portChanged = portChanged;
    e.answeringChanged = answeringChanged;
    linkPort = port;
    linkAnswering = answering;
    emitEvent(e);
}

void TimecodeWatch::tick(std::int64_t nowNs) {
    if (running && lastQfNs && nowNs - *lastQfNs > stopNs()) {
        stop(*lastQfNs + stopNs());
        expectPiece = -1;
        qfSince = 0;
    }
}

void TimecodeWatch::stop(std::int64_t atNs) {
    Event e = event(Kind::stopped, atNs);
    e.lastNs = lastPosNs;
    running = false;
    runningNs += std::max<std::int64_t>(0, *lastQfNs - runStartNs);
    inStep = false;
    locatedPos.reset();
    fit.breakStretch();
    closeSecond(atNs);
    secondStart.reset();
    lastSecondJitter.reset();
    emitEvent(e);
}

void TimecodeWatch::checkDrift(std::int64_t monoNs) {
    if (monoNs < nextDriftCheckNs) return;
    nextDriftCheckNs = monoNs + secondNs;
    windowPpm = fit.windowPpm();
    const double threshold = config.driftThresholdPpm;
    if (!windowPpm || threshold <= 0) return;
    const double size = std::abs(*windowPpm);
    if (driftBeyond ? size >= threshold * driftBackShare : size <= threshold) return;
    driftBeyond = !driftBeyond;
    Event e = event(Kind::drift, monoNs);
    e.ppm = *windowPpm;
    e.thresholdPpm = threshold;
    e.beyond = driftBeyond;
    emitEvent(e);
}

// Called while running with the arrival of the next quarter frame.
void TimecodeWatch::interval(std::int64_t monoNs) {
    closeSecond(monoNs);
    if (!lastQfNs || !lastRate) return;
    const double deviation = std::abs(static_cast<double>(monoNs - *lastQfNs) - nominalQfNs);
    const auto us = static_cast<std::uint32_t>(std::min(deviation * 1e-3 + 0.5, 4e9));
    deviations.add(us);
    secondJitter = std::max(secondJitter, us);
}

// The history's second ends when time reaches the next one, or the stream stops.
void TimecodeWatch::closeSecond(std::int64_t monoNs) {
    if (!secondStart) {
        secondStart = floorSecond(monoNs);
        return;
    }
    if (monoNs < *secondStart + secondNs && running) return;
    ring[ringHead] = HistoryPoint{*secondStart, secondJitter, windowPpm};
    ringHead = (ringHead + 1) % ring.size();
    if (ringSize < ring.size()) ++ringSize;
    lastSecondJitter = secondJitter;
    secondJitter = 0;
    secondStart = floorSecond(monoNs);
}

Statistics TimecodeWatch::statistics(std::int64_t nowNs) const {
    Statistics s;
    s.positions = positions;
    s.counts = counts;
    s.intervals = deviations.count();
    if (lastRate) s.nominalUs = framePeriodNs(*lastRate) / 4000.0;
    s.medianUs = deviations.quantile(0.5);
    s.p99Us = deviations.quantile(0.99);
    s.maxUs = deviations.max();
    s.drift60Ppm = fit.windowPpm();
    s.driftRunPpm = fit.runPpm();
    const std::int64_t from = since.value_or(nowNs);
    s.runningNs = runningNs + (running ? std::max<std::int64_t>(0, nowNs - runStartNs) : 0);
    s.stoppedNs = std::max<std::int64_t>(0, nowNs - from - s.runningNs);
    return s;
}

void TimecodeWatch::resetStatistics(std::int64_t nowNs) {
    since = nowNs;
    positions = 0;
    counts.fill(0);
    deviations.clear();
    runningNs = 0;
    if (running) runStartNs = nowNs;
    fit.clearRun();
}

LiveState TimecodeWatch::state() const {
    LiveState s;
    s.running = running;
    s.rate = locatedPos ? locatedRate : lastRate;
    s.position = locatedPos ? locatedPos : lastPos;
    s.driftPpm = windowPpm;
    s.jitterUs = lastSecondJitter;
    return s;
}

std::vector<HistoryPoint> TimecodeWatch::history() const {
    std::vector<HistoryPoint> points;
    points.reserve(ringSize);
    for (std::size_t i = 0; i < ringSize; ++i)
        points.push_back(ring[(ringHead + ring.size() - ringSize + i) % ring.size()]);
    return points;
}

} // namespace watch
