// The remote control's core with senders and clocks a loopback socket cannot give: clients from
// other networks, the rate window to the millisecond, and the host's clock.
#include "unitrig.h"

#include "remote/osccore.h"

#include <gtest/gtest.h>

#include <lo/lo.h>

namespace {

std::vector<std::uint8_t> message(const std::string& address, std::vector<osc::Value> args = {}) {
    return osc::buildMessage(address, args);
}

struct CoreRig {
    CoreRig() {
        core.setClock([this] { return nowNs; });
    }
    void receive(const std::vector<std::uint8_t>& d, const osc::Peer& from) {
        core.receive(d.data(), d.size(), from);
    }
    UnitRig rig;
    std::int64_t nowNs = 5'000'000'000;
    std::vector<std::pair<QString, std::vector<std::uint8_t>>> answers;
    osc::Core core{*rig.unit, [this](const osc::Peer& to, const std::vector<std::uint8_t>& p) {
                       answers.emplace_back(to.text(), p);
                   }};
};

osc::Peer peer(const char* address, quint16 port = 9000) {
    return {QHostAddress(QString::fromLatin1(address)), port};
}

// Loopback always; others only inside a listed address or range; a sender that is not allowed
// is neither answered nor obeyed, only counted.
TEST(OscCore, OnlyAllowedSendersAreHeard) {
    struct Case {
        const char* sender;
        QStringList allow;
        bool heard;
    };
    const std::vector<Case> cases{
        {"127.0.0.1", {}, true},
        {"127.3.2.1", {}, true},
        {"::1", {}, true},
        {"::ffff:127.0.0.1", {}, true},
        {"198.51.100.7", {}, false},
        {"198.51.100.7", {"198.51.100.0/24"}, true},
        {"198.51.101.7", {"198.51.100.0/24"}, false},
        {"::ffff:198.51.100.7", {"198.51.100.7"}, true},
        {"192.0.2.1", {"198.51.100.7", "192.0.2.2"}, false},
        {"2001:db8::5", {"2001:db8::/32"}, true},
        {"2001:db9::5", {"2001:db8::/32"}, false},
    };
    for (const Case& c : cases) {
        CoreRig r;
        QString why;
        ASSERT_TRUE(r.core.setAllowed(c.allow, &why)) << why.toStdString();
        r.core.setControl(true);
        r.receive(message("/rx9/config/get", {1}), peer(c.sender));
        r.receive(message("/rx9/gpo/out", {7}), peer(c.sender));
        EXPECT_EQ(r.answers.size(), c.heard ? 1u : 0u) << c.sender;
        EXPECT_EQ(r.rig.sent().empty(), !c.heard) << c.sender;
        EXPECT_EQ(r.core.dropped().notAllowed, c.heard ? 0u : 2u) << c.sender;
    }
}

// 200 messages in the second that starts with a sender's first one; the next second starts
// afresh; each sender has its own count.
TEST(OscCore, EachSenderHasTwoHundredMessagesASecond) {
    CoreRig r;
    const auto a = peer("127.0.0.1", 1000);
    const auto b = peer("127.0.0.2", 1000);
    for (int i = 0; i < 200; ++i) {
        r.receive(message("/rx9/config/get", {1}), a);
        r.nowNs += 4'000'000; // 200 messages over 800 ms
    }
    EXPECT_EQ(r.answers.size(), 200u);
    r.nowNs = 5'999'000'000;
    r.receive(message("/rx9/config/get", {1}), a);
    EXPECT_EQ(r.core.dropped().rateLimited, 1u);
    r.receive(message("/rx9/config/get", {1}), b);
    EXPECT_EQ(r.answers.size(), 201u);
    r.nowNs = 6'000'000'000;
    r.receive(message("/rx9/config/get", {1}), a);
    EXPECT_EQ(r.answers.size(), 202u);
    EXPECT_EQ(r.core.dropped().rateLimited, 1u);
}

// /rx9/rtc/set without an argument sets the host's clock as the panel does.
TEST(OscCore, TheClockWithoutArgumentIsTheHosts) {
    CoreRig r;
    r.core.setControl(true);
    const QDateTime now(QDate(2031, 2, 28), QTime(23, 59, 58));
    r.core.setHostClock([now] { return now; });
    // The front panel with the clock fitted.
    r.rig.feed({0xF0, 0x7E, 0x7F, 0x2E, 0x0B, 0x25, 0x30, 0x31, 0x30, 0x32, 0x30, 0x33, 0x40, 0x30,
                0x34, 0x20, 0x03, 0x01, 0xF7});
    UnitRig panel;
    panel.unit->setClock(now);
    r.receive(message("/rx9/rtc/set"), peer("127.0.0.1"));
    EXPECT_EQ(r.rig.sent(), panel.sent());
    EXPECT_TRUE(r.answers.empty());
}

// What is logged: clients coming and going, commands with their sender, refusals with their
// reason, and drops and refusals at most once a second each, with the count left out.
TEST(OscCore, LogsClientsCommandsAndRefusals) {
    CoreRig r;
    QStringList lines;
    r.core.onLog = [&](const QString& t) { lines << t; };
    r.core.setControl(true);
    r.receive(message("/rx9/subscribe", {5}), peer("127.0.0.1", 7000));
    r.receive(message("/rx9/key", {std::string("up")}), peer("127.0.0.1", 7000));
    r.receive(message("/rx9/key", {std::string("north")}), peer("127.0.0.1", 7000));
    r.receive(message("/rx9/key", {std::string("east")}), peer("127.0.0.1", 7000));
    for (int i = 0; i < 3; ++i)
        r.receive(message("/rx9/status"), peer("203.0.113.9", 7001));
    r.nowNs += 1'000'000'000;
    r.receive(message("/rx9/status"), peer("203.0.113.9", 7001));
    r.receive(message("/rx9/key", {std::string("west")}), peer("127.0.0.1", 7000));
    r.nowNs += 5'000'000'000;
    r.core.expire();
    EXPECT_EQ(lines, (QStringList{
                         "127.0.0.1:7000 subscribed for 5 s",
                         "127.0.0.1:7000 sent /rx9/key",
                         "refused /rx9/key from 127.0.0.1:7000: \"north\" is not a key: up, down, "
                         "left or right",
                         "dropped a packet from 203.0.113.9:7001: not allowed",
                         "dropped a packet from 203.0.113.9:7001: not allowed (and 2 more like it "
                         "before)",
                         "refused /rx9/key from 127.0.0.1:7000: \"west\" is not a key: up, down, "
                         "left or right (and 1 more like it before)",
                         "127.0.0.1:7000's subscription ended",
                     }));
}

} // namespace
