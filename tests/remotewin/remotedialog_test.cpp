// File → Remote Control…: the whole input is checked before anything applies; good input
// applies as one set; the server's state, subscribers and dropped counts show as they come.
#include "remotewin/remotecontroldialog.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTest>
#include <QTreeWidget>

#include <gtest/gtest.h>

namespace {

// The dialog is built before the spy because members start in declaration order and the spy's
// initializer takes the dialog's address; the spy then records every applyRequested the dialog
// sends during the test.
class RemoteDialog : public ::testing::Test {
protected:
    RemoteDialog() : spy(&d, &RemoteControlDialog::applyRequested) {}
    // Clears first, then sends real key clicks, so the field holds exactly text and the dialog
    // sees the edit as typed input.
    void type(QLineEdit* field, const QString& text) {
        field->clear();
        QTest::keyClicks(field, text);
    }
    void apply() { QTest::mouseClick(d.applyButton(), Qt::LeftButton); }
    // Returns the first argument of the i-th applyRequested as RemoteSettings; callers check
    // spy.count() first, since QList::at needs a valid index.
    RemoteSettings applied(int i = 0) const { return spy.at(i).at(0).value<RemoteSettings>(); }

    RemoteControlDialog d;
    QSignalSpy spy;
};

TEST_F(RemoteDialog, BadInputIsRefusedWithAMessageNamingItAndNothingIsApplied) {
    struct Case {
        const char* bind;
        const char* allow;
        const char* named; // what the message quotes
    };
    // The first case mixes a good range with a bad address, so the message must quote only the bad
    // entry; the last two put a range and a host name in the bind field.
    const Case cases[] = {
        {"127.0.0.1", "192.168.1.0/24, 10.0.0.300", "\"10.0.0.300\""},
        {"127.0.0.1", "127.0.0.0/33", "\"127.0.0.0/33\""},
        {"127.0.0.1", "studio-mac.local", "\"studio-mac.local\""},
        {"127.0.0.0/8", "", "\"127.0.0.0/8\""},
        {"my-host", "10.0.0.1", "\"my-host\""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.bind) + " | " + c.allow);
        d.showSettings({});
        d.enabledBox()->setChecked(true);
        d.controlBox()->setChecked(true);
        type(d.bindField(), QString::fromLatin1(c.bind));
        type(d.allowField(), QString::fromLatin1(c.allow));
        apply();
        // The spy is not reset between cases, so a count of zero after the last case means no case
        // ever applied.
        EXPECT_EQ(spy.count(), 0);
        EXPECT_FALSE(d.problemLabel()->isHidden());
        EXPECT_TRUE(d.problemLabel()->text().contains(QString::fromLatin1(c.named)))
            << d.problemLabel()->text().toStdString();
        EXPECT_TRUE(d.problemLabel()->text().contains(QStringLiteral("Nothing was changed")));
        // The fields keep what was typed, to be corrected.
        EXPECT_EQ(d.allowField()->text(), QString::fromLatin1(c.allow));
    }
}

TEST_F(RemoteDialog, GoodInputAppliesAsOneSetAndClearsAnEarlierMessage) {
    type(d.allowField(), QStringLiteral("bogus"));
    apply();
    ASSERT_EQ(spy.count(), 0);

    d.enabledBox()->setChecked(true);
    d.portBox()->setValue(9100);
    type(d.bindField(), QStringLiteral(" 127.0.0.2 "));
    // Extra spaces, a space instead of a comma and a trailing comma: the applied list must come
    // out as three trimmed entries with no empty one.
    type(d.allowField(), QStringLiteral("192.168.1.0/24,  10.0.0.7 fd00::/8,"));
    d.controlBox()->setChecked(true);
    apply();
    ASSERT_EQ(spy.count(), 1);
    const RemoteSettings s = applied();
    EXPECT_TRUE(s.enabled);
    EXPECT_EQ(s.port, 9100);
    EXPECT_EQ(s.bind, QStringLiteral("127.0.0.2"));
    EXPECT_EQ(s.allow, (QStringList{"192.168.1.0/24", "10.0.0.7", "fd00::/8"}));
    EXPECT_TRUE(s.allowControl);
    EXPECT_TRUE(d.problemLabel()->isHidden());

    // An empty bind field means loopback, not "no address".
    d.bindField()->clear();
    d.allowField()->clear();
    d.enabledBox()->setChecked(false);
    apply();
    ASSERT_EQ(spy.count(), 2);
    EXPECT_EQ(applied(1).bind, QStringLiteral("127.0.0.1"));
    EXPECT_TRUE(applied(1).allow.isEmpty());
    EXPECT_FALSE(applied(1).enabled);
}

TEST_F(RemoteDialog, ShowsTheStateTheSubscribersCountingDownAndTheDroppedCounts) {
    qint64 now = 1'000'000;
    d.setClock([&now] { return now; });
    d.showFailure(QStringLiteral("The port 9009 is in use."));
    EXPECT_TRUE(d.stateLabel()->text().contains(QStringLiteral("9009 is in use")));
    d.showListening(QStringLiteral("127.0.0.1 port 9009"));
    EXPECT_TRUE(d.stateLabel()->text().contains(QStringLiteral("127.0.0.1 port 9009")));

    // Expiry times are clock milliseconds: 2'500 ms ahead shows as 3 s, so part seconds round up;
    // after the clock moves 4'000 ms that entry is 1'500 ms past and shows 0 s, not a negative
    // time. Rows keep the order given.
    d.showSubscribers({{QStringLiteral("127.0.0.1"), 53000, now + 10'000},
                       {QStringLiteral("192.168.1.20"), 8000, now + 2'500}});
    QTreeWidget* list = d.subscriberList();
    ASSERT_EQ(list->topLevelItemCount(), 2);
    EXPECT_EQ(list->topLevelItem(1)->text(0), QStringLiteral("192.168.1.20"));
    EXPECT_EQ(list->topLevelItem(1)->text(1), QStringLiteral("8000"));
    EXPECT_EQ(list->topLevelItem(0)->text(2), QStringLiteral("10 s"));
    EXPECT_EQ(list->topLevelItem(1)->text(2), QStringLiteral("3 s"));
    // The remaining time goes down with the clock, without news from the server.
    now += 4'000;
    // Nothing calls showSubscribers here, so 6 s only appears if the dialog refreshes the column
    // by itself; qWaitFor gives it two real seconds.
    EXPECT_TRUE(QTest::qWaitFor(
        [&] { return list->topLevelItem(0)->text(2) == QStringLiteral("6 s"); }, 2000));
    EXPECT_EQ(list->topLevelItem(1)->text(2), QStringLiteral("0 s"));
    d.showSubscribers({});
    EXPECT_EQ(list->topLevelItemCount(), 0);

    // Each count has its own digits, so a number shown beside the wrong reason fails its check.
    d.showDropped({1, 22, 333, 4444, 55555});
    const QString dropped = d.droppedLabel()->text();
    for (const char* n : {"1 from clients not allowed", "22 over the rate", "333 too large",
                          "4444 malformed", "55555 refused"})
        EXPECT_TRUE(dropped.contains(QString::fromLatin1(n))) << dropped.toStdString();
}

} // namespace
