// A MIDI service whose one source and one destination are a simulated RX-9 inside the panel.
#include "midi/simulatedservice.h"

#include <QDateTime>

SimulatedMidiService::SimulatedMidiService(QObject* parent) : QObject(parent) {
    // What the unit sends reaches the panel only while its source is connected, as on a wire.
    sim.setSender([this](std::vector<std::uint8_t> bytes) {
        if (sourceConnected) deliver(std::move(bytes));
    });
    const QDateTime now = QDateTime::currentDateTime();
    sim.rtc().set({now.time().hour(), now.time().minute(), std::min(now.time().second(), 59),
                   now.date().year() % 100, now.date().month(), now.date().day(),
                   now.date().dayOfWeek() % 7 + 1});
    // The unit's own time runs with the computer's; a short period keeps quarter frames
    // (one every 10 ms at 25 frames per second) evenly spaced.
    elapsed.start();
    clock.setTimerType(Qt::PreciseTimer);
    clock.setInterval(5);
    connect(&clock, &QTimer::timeout, this, &SimulatedMidiService::tick);
}

// The unit runs while the panel uses it: listed beside real ports it costs nothing otherwise.
// Its time stands still meanwhile, so it does not replay a long pause at once on its return.
void SimulatedMidiService::runClock() {
    const bool wanted = sourceConnected || destinationOpen;
    if (wanted && !clock.isActive()) {
        advancedMs = elapsed.elapsed();
        clock.start();
    } else if (!wanted) {
        clock.stop();
    }
}

void SimulatedMidiService::tick() {
    const std::int64_t now = elapsed.elapsed();
    if (now > advancedMs) {
        sim.advance(now - advancedMs);
        advancedMs = now;
    }
}

bool SimulatedMidiService::createClient(const std::string&) {
    sourceConnected = destinationOpen = false;
    runClock();
    return true;
}
int SimulatedMidiService::createOutputPort(const std::string&) {
    return 0;
}
int SimulatedMidiService::createInputPort(const std::string&) {
    return 0;
}

// The simulated unit: marked so that a real endpoint is preferred to it when none is remembered.
std::vector<MidiEndpointInfo> SimulatedMidiService::sources() {
    return {{portName, portName, "", true}};
}
MidiService::Lister SimulatedMidiService::lister() {
    return []() -> std::optional<MidiListing> {
        MidiListing l;
        l.sources = {{portName, portName, "", true}};
        l.destinations = l.sources;
        return l;
    };
}

std::vector<MidiEndpointInfo> SimulatedMidiService::destinations() {
    return {{portName, portName, "", true}};
}

int SimulatedMidiService::connectSource(std::size_t index) {
    if (index != 0) return -1;
    sourceConnected = true;
    runClock();
    return 0;
}
void SimulatedMidiService::disconnectSource() {
    sourceConnected = false;
    runClock();
}

int SimulatedMidiService::openDestination(std::size_t index) {
    if (index != 0) return -1;
    destinationOpen = true;
    runClock();
    return 0;
}
void SimulatedMidiService::closeDestination() {
    destinationOpen = false;
    runClock();
}

int SimulatedMidiService::send(const std::uint8_t* data, std::size_t size) {
    if (!destinationOpen) return -1;
    sim.feed(data, size);
    return 0;
}
