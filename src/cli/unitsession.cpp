// One conversation with the unit for rx9ctl.
#include "cli/unitsession.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>

namespace ctl {

namespace {

bool endsWith(const std::string& text, const std::string& tail) {
    return text.size() >= tail.size() &&
           text.compare(text.size() - tail.size(), tail.size(), tail) == 0;
}

bool startsWith(const std::string& text, const std::string& head) {
    return text.compare(0, head.size(), head) == 0;
}

// Runs an event loop until done() holds, a stop is asked or ms have passed.
void spin(const std::function<bool()>& done, const std::function<bool()>& stopped, int ms) {
    QElapsedTimer clock;
    clock.start();
    QEventLoop loop;
    QTimer tick;
    tick.setInterval(5);
    QObject::connect(&tick, &QTimer::timeout, &loop, [&] {
        if ((done && done()) || stopped() || clock.elapsed() >= ms) loop.quit();
    });
    tick.start();
    if (!(done && done()) && !stopped()) loop.exec();
}

} // namespace

PortChoice::PortChoice(const QString& in, const QString& out) {
    values[QStringLiteral("minport")] = in;
    values[QStringLiteral("moutport")] = out;
}

QString PortChoice::getstring(const QString& key) {
    const auto it = values.find(key);
    return it == values.end() ? QString() : it->second;
}

UnitSession::UnitSession(std::unique_ptr<MidiService> service, const QString& in,
                         const QString& out, std::function<bool()> stop)
    : module(receivers), forward(module), ports(in, out), link(std::move(service), ports),
      setup(module), stopAsked(std::move(stop)) {
    receivers.out = this;
    receivers.main = this;
    receivers.monitor = this;
    receivers.config = this;
    receivers.unitInfo = this;
    receivers.gpo = this;
    receivers.messages = this;
    receivers.setup = &setup;
    link.setProtocol(this);
    // Nothing is asked of the unit but what the command asks.
    link.setPolling(false);
    link.setSendRows(true);
    QObject::connect(&link, &MidiLink::outputRow,
                     [this](const std::string& row) { outputRow(row); });
    QObject::connect(&link, &MidiLink::inputRow, [this](const std::string& row) {
        if (onInLine) onInLine(row);
    });
    QObject::connect(&link, &MidiLink::message,
                     [this](const QString& text) { messages.push_back(text.toStdString()); });
}

UnitSession::~UnitSession() {
    setup.cancel();
}

bool UnitSession::open() {
    link.start();
    return link.inputOpen() && link.outputOpen();
}

bool UnitSession::stopped() const {
    return stopAsked && stopAsked();
}

bool UnitSession::waitFor(const std::function<bool()>& done, int ms) {
    spin(
        done, [this] { return stopped(); }, ms);
    const bool answered = done && done();
    if (!answered && stopped()) throw Interrupted{};
    return answered;
}

void UnitSession::pause(int ms) {
    waitFor({}, ms);
}

void UnitSession::runUntilStop(int ms) {
    spin(
        {}, [this] { return stopped(); }, ms);
}

void UnitSession::setMtcdispCaption(const std::string& text) {
    ++positions;
    if (onPosition) onPosition(text);
}

void UnitSession::addInLine(const std::string& line) {
    if (endsWith(line, " GPO Config")) ++gpoConfigReports;
    if (endsWith(line, " GPO Data")) ++gpoDataReports;
    if (onInLine) onInLine(line);
}

void UnitSession::outputRow(const std::string& row) {
    if (startsWith(row, "Output: not sent")) notSent.push_back(row);
    if (startsWith(row, "MIDI service: ")) messages.push_back(row);
    if (onOutLine) onOutLine(row);
}

void UnitSession::outlong(const ByteBuffer& mb) {
    if (onRaw) onRaw(false, mb);
    link.outlong(mb);
}

void UnitSession::parsemidimb3(const ByteBuffer& mb) {
    if (onRaw) onRaw(true, mb);
    module.parsemidimb3(mb);
}

} // namespace ctl
