// Reads configuration items from the unit and writes them back, paced.
#include "setup/setuptransfer.h"

#include "unit/unitmodel.h"

#include <set>

namespace {

// A unit-configuration request with a start index is answered with the start index and the
// eight values from it on.
constexpr std::size_t itemsPerReply = 8;
// Every item goes as 7E 05 item value then 7E 07; the unit acknowledges each command.
constexpr int acksPerItem = 2;

} // namespace

SetupTransfer::SetupTransfer(UnitModel& model, QObject* parent) : QObject(parent), unit(model) {
    connect(&unit, &UnitModel::configurationChanged, this,
            [this](std::size_t start, std::size_t count) {
                std::vector<std::uint8_t> values;
                for (std::size_t i = 0; i < count; ++i)
                    values.push_back(unit.configItem(start + i));
                configItemsArrived(start, values);
            });
    connect(&unit, &UnitModel::revisionChanged, this, &SetupTransfer::revisionArrived);
    connect(&unit, &UnitModel::acknowledgementArrived, this, &SetupTransfer::acknowledged);
    replyTimer.setSingleShot(true);
    paceTimer.setSingleShot(true);
    connect(&replyTimer, &QTimer::timeout, this, &SetupTransfer::readTimedOut);
    connect(&paceTimer, &QTimer::timeout, this, &SetupTransfer::sendNext);
}

void SetupTransfer::read(const std::vector<std::uint8_t>& items, bool withRevision) {
    if (busy()) return;
    checking = false;
    result = Outcome{};
    startRead(items, withRevision);
}

void SetupTransfer::startRead(const std::vector<std::uint8_t>& items, bool withRevision) {
    wanted.fill(false);
    got.fill(std::nullopt);
    for (std::uint8_t item : items)
        wanted[item] = true;
    wantRevision = withRevision;
    retried = false;
    phase = Phase::reading;
    if (wantRevision) unit.requestRevision();
    requestMissing();
    replyTimer.start(timing.replyTimeoutMs);
    // Nothing asked for: done at once (from the event loop, like every other end).
    checkComplete();
}

void SetupTransfer::restore(const std::map<std::uint8_t, std::uint8_t>& changes,
                            const std::map<std::uint8_t, std::uint8_t>& expected) {
    if (busy()) return;
    result = Outcome{};
    toSend.assign(changes.begin(), changes.end());
    expectedValues = expected;
    checking = true;
    phase = Phase::sending;
    paceTimer.start(0);
}

void SetupTransfer::cancel() {
    replyTimer.stop();
    paceTimer.stop();
    phase = Phase::idle;
    checking = false;
    toSend.clear();
}

// One request per block of eight that still holds a wanted item that has not come back.
void SetupTransfer::requestMissing() {
    std::set<std::size_t> starts;
    for (std::size_t i = 0; i < wanted.size(); ++i)
        if (wanted[i] && !got[i]) starts.insert(i - i % itemsPerReply);
    for (std::size_t start : starts)
        unit.requestUnitConfig(static_cast<std::uint8_t>(start));
}

void SetupTransfer::readTimedOut() {
    if (phase != Phase::reading) return;
    if (!retried) {
        // A request or reply can be lost on a busy link: ask once more for what is missing.
        retried = true;
        if (wantRevision && result.revision.empty()) unit.requestRevision();
        requestMissing();
        replyTimer.start(timing.replyTimeoutMs);
        return;
    }
    for (std::size_t i = 0; i < wanted.size(); ++i)
        if (wanted[i] && !got[i]) result.missing.push_back(static_cast<std::uint8_t>(i));
    result.revisionMissing = wantRevision && result.revision.empty();
    finish();
}

void SetupTransfer::configItemsArrived(std::size_t start, std::span<const std::uint8_t> values) {
    if (phase != Phase::reading) return;
    bool progress = false;
    for (std::size_t i = 0; i < values.size() && start + i < wanted.size(); ++i) {
        if (!wanted[start + i]) continue;
        progress = progress || !got[start + i];
        got[start + i] = values[i];
    }
    if (progress) replyTimer.start(timing.replyTimeoutMs);
    checkComplete();
}

void SetupTransfer::revisionArrived(const std::string& core, const std::string& main) {
    if (phase != Phase::reading || !wantRevision) return;
    result.revision = main.empty() ? core : core + " / " + main;
    replyTimer.start(timing.replyTimeoutMs);
    checkComplete();
}

void SetupTransfer::acknowledged() {
    if (phase != Phase::sending || result.sent == 0) return;
    ++result.acknowledgements;
    // Both commands of the item acknowledged: the next one goes at once; otherwise the gap
    // starts again from this acknowledgement.
    paceTimer.start(++acksForItem >= acksPerItem ? 0 : timing.ackGapMs);
}

void SetupTransfer::sendNext() {
    if (phase != Phase::sending) return;
    if (toSend.empty()) {
        // Everything sent: read back every expected item.
        phase = Phase::idle;
        std::vector<std::uint8_t> items;
        for (const auto& [item, value] : expectedValues)
            items.push_back(item);
        startRead(items, false);
        return;
    }
    const auto [item, value] = toSend.front();
    toSend.pop_front();
    acksForItem = 0;
    ++result.sent;
    paceTimer.start(timing.ackGapMs);
    unit.sendConfigItem(item, value);
}

void SetupTransfer::checkComplete() {
    if (phase != Phase::reading) return;
    if (wantRevision && result.revision.empty()) return;
    for (std::size_t i = 0; i < wanted.size(); ++i)
        if (wanted[i] && !got[i]) return;
    finish();
}

// Ends the operation and reports it from the event loop, so that a receiver may open a dialog
// without running one inside the reply decoder.
void SetupTransfer::finish() {
    replyTimer.stop();
    paceTimer.stop();
    phase = Phase::idle;
    for (std::size_t i = 0; i < wanted.size(); ++i)
        if (wanted[i] && got[i]) result.values[static_cast<std::uint8_t>(i)] = *got[i];
    if (checking) {
        for (const auto& [item, value] : expectedValues) {
            const auto it = result.values.find(item);
            if (it != result.values.end() && it->second != value) result.notTaken.push_back(item);
        }
        checking = false;
    }
    result.ok = result.missing.empty() && !result.revisionMissing && result.notTaken.empty();
    QMetaObject::invokeMethod(this, &SetupTransfer::finished, Qt::QueuedConnection);
}
