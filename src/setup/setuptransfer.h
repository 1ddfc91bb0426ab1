// Reads configuration items from the unit and writes them back, paced: the sequencing behind
// saving, restoring and comparing a unit setup. Talks to the unit only through the protocol's
// builders and hears it through SetupReceiver; needs nothing above Qt Core.
#pragma once

#include "protocol/receivers.h"

#include <QObject>
#include <QTimer>

#include <array>
#include <cstdint>
#include <deque>
#include <map>
#include <optional>
#include <string>
#include <vector>

class midisr;

class SetupTransfer : public QObject, public SetupReceiver {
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

    // sr sends the requests and items; the caller points sr's Receivers::setup at this object.
    explicit SetupTransfer(midisr& sr, QObject* parent = nullptr);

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

    // SetupReceiver (called from the reply decoder, on the GUI thread).
    void configItemsArrived(std::size_t start, std::span<const std::uint8_t> values) override;
    void acknowledged() override;
    void revisionArrived(const std::string& core, const std::string& main) override;

signals:
    // Emitted from the event loop, never from inside the decoder.
    void finished();

private:
    enum class Phase { idle, reading, sending };

    void startRead(const std::vector<std::uint8_t>& items, bool withRevision);
    void requestMissing();
    void readTimedOut();
    void sendNext();
    void checkComplete();
    void finish();

    midisr& sr;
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
