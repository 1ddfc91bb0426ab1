// rx9sim: serves the simulated RX-9 unit on two virtual MIDI ports named "RX-9 Simulator".
//
// Threads: RtMidi calls onMidiIn on its own input thread; that callback only copies the block
// into a mutex-guarded queue. The main thread owns the SimUnit: it drains the queue into the
// unit, advances the unit's clock from a steady clock once a millisecond, and sends every reply
// through the output port, so the unit is never touched by two threads.
#include "simfaults.h"
#include "simports.h"
#include "simunit.h"

#include <RtMidi.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <ctime>
#include <deque>
#include <mutex>
#include <random>
#include <string>
#include <thread>
#include <vector>

namespace {

// Both ports carry this name. Their clients get names of their own, because JACK renames a
// second client of the same name ("-01"), which would make the output's full name depend on
// start-up order.
const char* const portName = "RX-9 Simulator";
const char* const inClientName = "RX-9 Simulator In";
const char* const outClientName = "RX-9 Simulator Out";

volatile std::sig_atomic_t stopRequested = 0;
extern "C" void onStopSignal(int) {
    stopRequested = 1;
}

struct InQueue {
    std::mutex mutex;
    std::deque<std::vector<std::uint8_t>> blocks;
};

// RtMidi input thread.
void onMidiIn(double, std::vector<unsigned char>* message, void* user) {
    if (!message || message->empty()) return;
    auto* queue = static_cast<InQueue*>(user);
    const std::lock_guard<std::mutex> lock(queue->mutex);
    queue->blocks.emplace_back(message->begin(), message->end());
}

void usage(std::FILE* to) {
    std::fputs(
        "usage: rx9sim [--api jack|alsa|default] [--stopped] [--no-rtc] [--speed N] [--noise F]\n"
        "              [--fault KIND[:VALUE]@WHEN ...] [--seed N] [--fault-every S]\n"
        "       rx9sim --help | --version\n"
        "Opens the virtual MIDI ports \"RX-9 Simulator\" (in and out) and answers as an RX-9.\n"
        "--api default (the default) takes the first MIDI system where both ports open.\n"
        "JACK: the server named by JACK_DEFAULT_SERVER is used. Stop with Ctrl-C.\n"
        "--speed N runs the unit's clock N times faster than real time (1-100, default 1).\n"
        "--noise F mixes random bytes into what it sends, a fraction F of the stream (0-0.9).\n"
        "--fault plants a fault in the time code (repeat the option for more): drop (a quarter\n"
        "  frame), repeat (a position), jump[:FRAMES] (default 100), stop[:MS] (and resume,\n"
        "  default 2000), rate[:24|25|29.97|30] (default the next), jitter[:MS] (on sending\n"
        "  times, default 2), ppm[:PPM] (clock fast or slow, default 500). WHEN is seconds after\n"
        "  the start, or random: then on average once every S seconds (--fault-every, default\n"
        "  60), from the seed N (--seed, default 1); jitter and ppm switch on and off.\n",
        to);
}

// The unit's clock starts at the computer's local date and time.
void setClockFromComputer(SimUnit& unit) {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
#if defined(_WIN32)
    if (localtime_s(&local, &now) != 0) return;
#else
    if (!localtime_r(&now, &local)) return;
#endif
    unit.rtc().set({local.tm_hour, local.tm_min, std::min(local.tm_sec, 59), local.tm_year % 100,
                    local.tm_mon + 1, local.tm_mday, local.tm_wday + 1});
}

// Reads a number from the whole of text within [low, high].
bool parseNumber(const std::string& text, double low, double high, double& value) {
    try {
        std::size_t used = 0;
        value = std::stod(text, &used);
        return used == text.size() && value >= low && value <= high;
    } catch (const std::exception&) {
        return false;
    }
}

// Random bytes mixed into the stream the unit sends: after each message, blocks of one to eight
// random bytes (any value, status or data) until the noise makes up the asked share.
class Noise {
public:
    explicit Noise(double fraction) : perByte(fraction < 1 ? fraction / (1 - fraction) : 0) {}
    bool on() const { return perByte > 0; }
    template <typename Send> void after(std::size_t sentBytes, Send&& send) {
        owed += static_cast<double>(sentBytes) * perByte;
        while (owed >= 1) {
            const auto size = std::min<std::size_t>(static_cast<std::size_t>(owed), length(rng));
            std::vector<std::uint8_t> block(size);
            for (auto& b : block)
                b = static_cast<std::uint8_t>(value(rng));
            send(block);
            owed -= static_cast<double>(size);
        }
    }

private:
    double perByte;
    double owed = 0;
    std::mt19937 rng{std::random_device{}()};
    std::uniform_int_distribution<std::size_t> length{1, 8};
    std::uniform_int_distribution<int> value{0, 255};
};

// A usage error: the message and the usage on stderr, exit status 2.
int usageError(const std::string& message) {
    std::fprintf(stderr, "rx9sim: %s\n", message.c_str());
    usage(stderr);
    return 2;
}

} // namespace

int main(int argc, char** argv) {
    RtMidi::Api api = RtMidi::UNSPECIFIED;
    bool startStopped = false;
    bool rtcFitted = true;
    double speed = 1;
    double noiseFraction = 0;
    std::vector<SimFault> faults;
    double seed = 1;
    double faultEvery = 60;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        const bool takesValue = arg == "--api" || arg == "--speed" || arg == "--noise" ||
                                arg == "--fault" || arg == "--seed" || arg == "--fault-every";
        if (takesValue && i + 1 >= argc) return usageError(arg + " needs a value");
        if (arg == "--api") {
            const std::string name = argv[++i];
            if (name == "jack")
                api = RtMidi::UNIX_JACK;
            else if (name == "alsa")
                api = RtMidi::LINUX_ALSA;
            else if (name == "default")
                api = RtMidi::UNSPECIFIED;
            else
                return usageError("unknown MIDI API \"" + name + "\" (jack, alsa or default)");
        } else if (arg == "--stopped") {
            startStopped = true;
        } else if (arg == "--no-rtc") {
            rtcFitted = false;
        } else if (arg == "--speed") {
            if (!parseNumber(argv[++i], 1, 100, speed))
                return usageError("--speed takes a number from 1 to 100");
        } else if (arg == "--noise") {
            if (!parseNumber(argv[++i], 0, 0.9, noiseFraction))
                return usageError("--noise takes a fraction from 0 to 0.9");
        } else if (arg == "--fault") {
            const ParsedFault f = parseFault(argv[++i]);
            if (!f.fault) return usageError("--fault: " + f.error);
            faults.push_back(*f.fault);
        } else if (arg == "--seed") {
            if (!parseNumber(argv[++i], 0, 4294967295.0, seed) || seed != std::floor(seed))
                return usageError("--seed takes a whole number from 0 to 4294967295");
        } else if (arg == "--fault-every") {
            if (!parseNumber(argv[++i], 0.1, 86400, faultEvery))
                return usageError("--fault-every takes a number of seconds from 0.1 to 86400");
        } else if (arg == "--help" || arg == "-h") {
            usage(stdout);
            return 0;
        } else if (arg == "--version") {
            std::puts("rx9sim " RX9_VERSION_TEXT);
            return 0;
        } else {
            return usageError("unknown option \"" + arg + "\"");
        }
    }

    // Set before the ports open, so that a stop while they open also ends with status 0.
    std::signal(SIGINT, &onStopSignal);
    std::signal(SIGTERM, &onStopSignal);

    InQueue queue;
    SimPorts ports;
    if (!ports.open(api, portName, inClientName, outClientName, &onMidiIn, &queue)) {
        std::fprintf(stderr, "rx9sim: cannot open the MIDI ports\n");
        for (const auto& refusal : ports.refusals())
            std::fprintf(stderr, "rx9sim: %s: %s\n", refusal.system.c_str(),
                         refusal.reason.c_str());
        return 1;
    }

    const auto sendBlock = [&ports](const std::vector<std::uint8_t>& block) {
        try {
            ports.out().sendMessage(block.data(), block.size());
        } catch (const RtMidiError&) {
            // Reported through the error callback; the unit goes on.
        }
    };
    Noise noise(noiseFraction);
    // Without faults the unit's messages go straight out, as they always did.
    SimFaults planted(faults, static_cast<std::uint32_t>(seed), faultEvery);
    planted.setSender([&](const std::vector<std::uint8_t>& msg) {
        sendBlock(msg);
        if (noise.on()) noise.after(msg.size(), sendBlock);
    });
    SimUnit unit([&](std::vector<std::uint8_t> msg) {
        if (faults.empty()) {
            sendBlock(msg);
            if (noise.on()) noise.after(msg.size(), sendBlock);
        } else {
            planted.fromUnit(std::move(msg));
        }
    });
    unit.setRtcFitted(rtcFitted);
    setClockFromComputer(unit);
    if (startStopped) unit.setGeneratorRunning(false);

    std::printf("rx9sim: serving \"%s\" on %s\n", portName,
                RtMidi::getApiDisplayName(ports.api()).c_str());
    if (speed != 1 || noise.on())
        std::printf("rx9sim: clock %g times real time, random bytes %g of the stream\n", speed,
                    noiseFraction);
    if (!faults.empty())
        std::printf("rx9sim: %zu fault%s planted in the time code (seed %.0f)\n", faults.size(),
                    faults.size() == 1 ? "" : "s", seed);
    std::fflush(stdout);

    using Clock = std::chrono::steady_clock;
    const auto start = Clock::now();
    // Unit time in milliseconds, which runs speed times as fast as the steady clock.
    std::int64_t doneMs = 0;
    auto nextTick = start;
    std::deque<std::vector<std::uint8_t>> pending;
    while (!stopRequested) {
        {
            const std::lock_guard<std::mutex> lock(queue.mutex);
            pending.swap(queue.blocks);
        }
        for (const auto& block : pending)
            unit.feed(block);
        pending.clear();

        const auto nowMs = static_cast<std::int64_t>(
            speed * std::chrono::duration<double, std::milli>(Clock::now() - start).count());
        if (nowMs > doneMs) {
            if (faults.empty()) {
                unit.advance(nowMs - doneMs);
            } else {
                planted.advance(unit, nowMs);
                for (const std::string& n : planted.takeNotes())
                    std::printf("rx9sim: %s\n", n.c_str());
                std::fflush(stdout);
            }
            doneMs = nowMs;
        }
        // After a stall (a suspended process) the timer starts afresh instead of racing to
        // catch up; advance() above has already accounted for the time.
        nextTick = std::max(nextTick + std::chrono::milliseconds(1),
                            Clock::now() - std::chrono::milliseconds(5));
        std::this_thread::sleep_until(nextTick);
    }

    ports.close();
    std::puts("rx9sim: stopped");
    return 0;
}
