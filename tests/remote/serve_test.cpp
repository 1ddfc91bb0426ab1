// rx9ctl serve with the simulated unit inside it: the program a show machine runs, through its
// entry point, queried and commanded over loopback UDP and ended by a signal.
#include "coreapp.h"
#include "oscclient.h"
#include "serveprocess.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

using Lines = std::vector<std::string>;

using testsupport::CoreEnvironment;
[[maybe_unused]] auto* const env = ::testing::AddGlobalTestEnvironment(new CoreEnvironment);

bool starts(const std::string& line, const std::string& prefix) {
    return line.rfind(prefix, 0) == 0;
}

// Queries are answered from what the unit reported; a subscriber sees the time code run and
// jump where a command located it; the log names each client and command; SIGTERM ends it.
TEST(Serve, AnswersPushesObeysAndEndsOnSignal) {
    for (const int signal : {SIGTERM, SIGINT}) {
        ServeProcess serve({"--simulate", "serve", "--osc", "0", "--allow-control"});
        ASSERT_NE(serve.port(), 0) << serve.log().toStdString();
        osctest::Client client(serve.port());

        // The revision arrives once the configuration has been read.
        Lines status;
        client.pumpUntil(
            [&] {
                client.received.clear();
                client.send("/rx9/status");
                status = client.next(12, 500);
                return status.size() == 12 && status[11] != "/rx9/revision||" &&
                       status[0] != "/rx9/display|";
            },
            8000);
        ASSERT_EQ(status.size(), 12u);
        EXPECT_EQ(status[9], "/rx9/link|open");
        EXPECT_EQ(status[11],
                  "/rx9/revision|Core 02.10 Build 00.2A HW 01.00|Main 01.05 Build 00.13");
        EXPECT_EQ(status[2], "/rx9/mode|Generator");

        client.received.clear();
        client.send("/rx9/subscribe", {std::int32_t{5}});
        client.send("/rx9/locate", {std::string("05:00:00:00")});
        ASSERT_TRUE(client.pumpUntil(
            [&] {
                return std::any_of(
                    client.received.begin(), client.received.end(),
                    [](const std::string& l) { return starts(l, "/rx9/timecode|05:00:0"); });
            },
            5000));
        EXPECT_TRUE(client.pumpUntil(
            [&] {
                return std::any_of(client.received.begin(), client.received.end(),
                                   [](const std::string& l) {
                                       return starts(l, "/rx9/watch/event|located|05:00:00:00");
                                   });
            },
            3000));

        EXPECT_EQ(serve.stop(signal), 0);
        const QString log = serve.log();
        EXPECT_TRUE(
            log.contains(QStringLiteral("127.0.0.1:%1 subscribed for 5 s").arg(client.port())))
            << log.toStdString();
        EXPECT_TRUE(
            log.contains(QStringLiteral("127.0.0.1:%1 sent /rx9/locate").arg(client.port())));
        EXPECT_TRUE(log.contains(QStringLiteral("stopped serving; dropped 0 not allowed")));
    }
}

// Without --allow-control a command is refused and logged, and the unit is left alone.
TEST(Serve, QueriesOnlyUnlessControlIsAllowed) {
    ServeProcess serve({"--simulate", "serve", "--osc", "0"});
    ASSERT_NE(serve.port(), 0) << serve.log().toStdString();
    osctest::Client client(serve.port());
    client.send("/rx9/key", {std::string("up")});
    EXPECT_EQ(client.next(1), Lines{"/rx9/error|/rx9/key|control is not enabled"});
    EXPECT_EQ(serve.stop(), 0);
    EXPECT_TRUE(serve.log().contains(
        QStringLiteral("refused /rx9/key from 127.0.0.1:%1: control is not enabled")
            .arg(client.port())));
    EXPECT_TRUE(serve.log().contains(QStringLiteral("queries and subscriptions only")));
}

// What rx9ctl serve refuses to start with: exit 1 and the reason.
TEST(Serve, BadSettingsStopItAtOnce) {
    struct Case {
        QStringList args;
        QString message;
    };
    const std::vector<Case> cases{
        {{"serve"}, "rx9ctl serve needs --osc PORT"},
        {{"serve", "--osc", "70000"}, "--osc takes a UDP port number"},
        {{"serve", "--osc", "0", "--bind", "my-laptop"}, "\"my-laptop\" is not an IP address"},
        {{"serve", "--osc", "0", "--allow", "127.0.0.0/33"}, "\"127.0.0.0/33\" is neither"},
        // Short and octal IPv4 forms mean other addresses than the user wrote.
        {{"serve", "--osc", "0", "--allow", "192.168.1"}, "\"192.168.1\" is neither"},
        {{"serve", "--osc", "0", "--allow", "010.0.0.1"}, "\"010.0.0.1\" is neither"},
        {{"serve", "--osc", "0", "--bind", "127.1"}, "\"127.1\" is not an IP address"},
        {{"serve", "--osc", "0", "extra"}, "Wrong number of arguments"},
    };
    for (const Case& c : cases) {
        QProcess p;
        p.start(QStringLiteral(RX9CTL_PATH), QStringList{"--simulate"} + c.args);
        ASSERT_TRUE(p.waitForFinished(10000));
        EXPECT_EQ(p.exitCode(), 1) << c.args.join(' ').toStdString();
        const QString err = QString::fromUtf8(p.readAllStandardError());
        EXPECT_TRUE(err.contains(c.message)) << err.toStdString();
    }
}

// --allow takes several addresses, given again or in one list; a taken port stops it.
TEST(Serve, AllowListsAndATakenPort) {
    ServeProcess first({"--simulate", "serve", "--osc", "0", "--allow", "192.0.2.0/24,198.51.100.1",
                        "--allow", "2001:db8::1"});
    ASSERT_NE(first.port(), 0) << first.log().toStdString();
    QProcess second;
    second.start(QStringLiteral(RX9CTL_PATH),
                 {"--simulate", "serve", "--osc", QString::number(first.port())});
    ASSERT_TRUE(second.waitForFinished(10000));
    EXPECT_EQ(second.exitCode(), 1);
    EXPECT_TRUE(
        QString::fromUtf8(second.readAllStandardError())
            .contains(QStringLiteral("Cannot listen on 127.0.0.1 port %1").arg(first.port())));
    EXPECT_EQ(first.stop(), 0);
}

} // namespace
