// Reads configuration items from the unit and writes them back, paced: the sequencing behind
// saving, restoring and comparing a unit setup. Talks to the unit and hears it only through the
// unit model; needs nothing above Qt Core.
#pragma once

#include <QObject>
#include <QTimer>

#include <array>
#include <cstdint>
#include <deque>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <vector>

class UnitModel;

class SetupTransfer : public QObject {
    Q_OBJECT
public:
    struct Timing {
        // How long a read waits without any wanted item arriving before it asks once more for
        // what is missing, and after that retry gives up.
        int replyTimeoutMs = 2000;
        // How long a restore waits for an item's acknowledgements before it sends the next.
        int ackGapMs = 100;
    };

    struct Outcome {
        bool ok = false;
        // What the unit reported for the items read (after a restore: read back).
        std::map<std::uint8_t, std::uint8_t> values;
        std::string revision;
        // Items that never came back, and whether the revision did not.
        std::vector<std::uint8_t> missing;
        bool revisionMissing = false;
        // After a restore: the items read back with a value other than the one wanted.
        std::vector<std::uint8_t> notTaken;
        // After a restore: items sent, and acknowledgements heard for them.
        int sent = 0;
        int acknowledgements = 0;
    };

    // The model sends the requests and items, and reports the replies.
    explicit SetupTransfer(UnitModel& model, QObject* parent = nullptr);

    void setTiming(Timing t) { timing = t; }
    bool busy() const { return phase != Phase::idle; }

    // Asks the unit for the items (each request covers eight from a start index), and for its
    // revision when withRevision is set; finished() once all came back or the wait ran out.
    void read(const std::vector<std::uint8_t>& items, bool withRevision);
    // Sends each change (item, value), one after the other, the next after the unit
    // acknowledged both commands of the last or after a short gap; then reads back every item
    // of expected and checks it holds the expected value. finished() reports.
    void restore(const std::map<std::uint8_t, std::uint8_t>& changes,
                 const std::map<std::uint8_t, std::uint8_t>& expected);
    // Stops waiting; nothing more is sent and finished() is not emitted.
    void cancel();

    // The result of the last read or restore, complete once finished() was emitted.
    const Outcome& outcome() const { return result; }

signals:
    // Emitted from the event loop, never from inside the decoder.
    void finished();

private:
    enum class Phase { idle, reading, sending };

    // What the unit reported (from the model, inside the reply decoder).
    void configItemsArrived(std::size_t start, std::span<const std::uint8_t> values);
    void acknowledged();
    void revisionArrived(const std::string& core, const std::string& main);

    void startRead(const std::vector<std::uint8_t>& items, bool withRevision);
    void requestMissing();
    void readTimedOut();
    void sendNext();
    void checkComplete();
    void finish();

    UnitModel& unit;
    Timing timing;
    Phase phase = Phase::idle;
    Outcome result;

    std::array<bool, 256> wanted{};
    std::array<std::optional<std::uint8_t>, 256> got{};
    bool wantRevision = false;
    bool retried = false;

    std::deque<std::pair<std::uint8_t, std::uint8_t>> toSend;
    std::map<std::uint8_t, std::uint8_t> expectedValues;
    bool checking = false;
    int acksForItem = 0;

    QTimer replyTimer;
    QTimer paceTimer;
};
