// One conversation with the unit for rx9ctl.
#include "cli/unitsession.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>

namespace ctl {

namespace {

// Runs an event loop until done() holds, a stop is asked or ms have passed.
void spin(const std::function<bool()>& done, const std::function<bool()>& stopped, int ms) {
    // A 5 ms timer checks the three ends, so a wait can run up to one tick past ms; with 250 ms
    // the checks run about 50 times.
    QElapsedTimer clock;
    clock.start();
    QEventLoop loop;
    QTimer tick;
    tick.setInterval(5);
    QObject::connect(&tick, &QTimer::timeout, &loop, [&] {
        if ((done && done()) || stopped() || clock.elapsed() >= ms) loop.quit();
    });
    tick.start();
    // When the answer is already there or a stop is already asked, the loop is never entered and
    // spin returns at once.
    if (!(done && done()) && !stopped()) loop.exec();
}

} // namespace

PortChoice::PortChoice(const QString& in, const QString& out) {
    // These are the same keys that openSession reads from rx-9.ini, so the link finds the chosen
    // names where it would find the panel's.
    values[QStringLiteral("minport")] = in;
    values[QStringLiteral("moutport")] = out;
}

QString PortChoice::getstring(const QString& key) {
    const auto it = values.find(key);
    // An unknown key gives an empty string.
    return it == values.end() ? QString() : it->second;
}

// The members are built in their declared order: ports, link, model, setup. Each one is handed the
// one before it, so that order in the header must be kept.
UnitSession::UnitSession(std::unique_ptr<MidiService> service, const QString& in,
                         const QString& out, std::function<bool()> stop)
    : ports(in, out), link(std::move(service), ports), model(link), setup(model),
      stopAsked(std::move(stop)) {
    // Nothing is asked of the unit but what the command asks.
    link.setPolling(false);
    QObject::connect(&model, &UnitModel::frontPanelChanged,
                     [this](const FrontPanel& p) { panel = p; });
    QObject::connect(&model, &UnitModel::generatorResetChanged,
                     [this](const GeneratorReset& r) { reset = r; });
    QObject::connect(&model, &UnitModel::revisionChanged,
                     [this](const std::string& core, const std::string& main) {
                         corerev = core;
                         mainrev = main;
                     });
    // Only the first of the two GPIO values is kept, as inputs.
    QObject::connect(&model, &UnitModel::gpioChanged,
                     [this](std::uint8_t in, std::uint8_t) { inputs = in; });
    // Positions and full frames share one handler, so positions counts both kinds, and rateCode
    // holds the rate of the latest one.
    const auto position = [this](const TimecodePosition& p) {
        rateCode = p.rateCode;
        ++positions;
        if (onPosition) onPosition(p.text());
    };
    QObject::connect(&model, &UnitModel::positionArrived, position);
    QObject::connect(&model, &UnitModel::fullFrameArrived, position);
    QObject::connect(&model, &UnitModel::gpoConfigReported,
                     [this](const std::string&) { ++gpoConfigReports; });
    QObject::connect(&model, &UnitModel::gpoDataReported, [this] { ++gpoDataReports; });
    // User messages from the model and the link both go to messages, which finish prints at the
    // end of the run.
    QObject::connect(&model, &UnitModel::userMessage,
                     [this](const QString& text) { messages.push_back(text.toStdString()); });
    QObject::connect(&model, &UnitModel::monitorEntry,
                     [this](const monitor::Entry& e) { entry(e); });
    QObject::connect(&model, &UnitModel::rawBlock,
                     [this](bool input, const ByteBuffer& mb, std::int64_t) {
                         if (onRaw) onRaw(input, mb);
                     });
    QObject::connect(&link, &MidiLink::message,
                     [this](const QString& text) { messages.push_back(text.toStdString()); });
}

UnitSession::~UnitSession() {
    // The transfer is cancelled in the destructor's body, before any member is destroyed.
    setup.cancel();
}

bool UnitSession::open() {
    link.start();
    return link.inputOpen() && link.outputOpen();
}

bool UnitSession::stopped() const {
    // An empty stop function means the session is never stopped.
    return stopAsked && stopAsked();
}

bool UnitSession::waitFor(const std::function<bool()>& done, int ms) {
    spin(
        done, [this] { return stopped(); }, ms);
    // done is asked once more after the loop, so an answer wins over a stop: a wait whose answer
    // arrived returns true even if Ctrl-C came too.
    const bool answered = done && done();
    // Without a stop, a timeout simply returns false.
    if (!answered && stopped()) throw Interrupted{};
    return answered;
}

void UnitSession::pause(int ms) {
    // With no done function, answered is always false, so a stop during a pause always throws.
    waitFor({}, ms);
}

void UnitSession::runUntilStop(int ms) {
    // This never throws; callers check stopped() themselves to tell a stop from the time running
    // out.
    spin(
        {}, [this] { return stopped(); }, ms);
}

void UnitSession::entry(const monitor::Entry& e) {
    using monitor::Form;
    // The four not-sent forms go to notSent and service reports go to messages; other forms are
    // only passed on to onEntry, which sees every entry.
    switch (e.form) {
    case Form::notSentClosed:
    case Form::notSentLost:
    case Form::notSentIncomplete:
    case Form::notSentRefused:
        notSent.push_back(monitor::monitorText(e));
        break;
    case Form::service:
        messages.push_back(monitor::monitorText(e));
        break;
    default:
        break;
    }
    if (onEntry) onEntry(e);
}

} // namespace ctl
