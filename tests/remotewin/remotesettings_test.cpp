// Remote control's settings through rx-9.ini: what is saved loads back, and what a hand-edited
// file holds is checked value by value on load.
#include "settings/config.h"
#include "settings/remotesettingsstore.h"

#include <QTemporaryDir>

#include <functional>
#include <vector>

#include <gtest/gtest.h>

namespace {

// A preferences store in a folder of its own, read afresh from its file on each load.
class RemoteIni : public ::testing::Test {
protected:
    // QTemporaryDir can fail to create its folder; stopping here keeps later failures from
    // pointing at the settings code.
    void SetUp() override { ASSERT_TRUE(dir.isValid()); }
    // A new config on the same folder each call, so each load goes through what is on disk rather
    // than an earlier object's memory.
    config fresh() {
        config c(dir.path());
        c.initconfig(QStringLiteral("rx-9"));
        return c;
    }
    QTemporaryDir dir;
};

// Field by field, so a failure names the field that differs.
void expectSame(const RemoteSettings& a, const RemoteSettings& b) {
    EXPECT_EQ(a.enabled, b.enabled);
    EXPECT_EQ(a.port, b.port);
    EXPECT_EQ(a.bind, b.bind);
    EXPECT_EQ(a.allow, b.allow);
    EXPECT_EQ(a.allowControl, b.allowControl);
}

TEST_F(RemoteIni, WhatIsSavedLoadsBackFromTheFileAndAnEmptyFileGivesTheSafeDefaults) {
    config empty = fresh();
    expectSame(remoteprefs::load(empty), RemoteSettings{});
    EXPECT_FALSE(remoteprefs::load(empty).enabled);
    EXPECT_FALSE(remoteprefs::load(empty).allowControl);

    RemoteSettings s;
    s.enabled = true;
    s.port = 9100;
    s.bind = QStringLiteral("127.0.0.2");
    s.allow = {QStringLiteral("192.168.1.0/24"), QStringLiteral("10.0.0.7"),
               QStringLiteral("fd00::/8")};
    s.allowControl = true;
    {
        config c = fresh();
        // An unrelated key written first, checked below to survive the save.
        c.putconfig(QStringLiteral("minport"), QStringLiteral("RX-9:RX-9 MIDI 1"));
        remoteprefs::save(c, s);
    }
    config back = fresh();
    expectSame(remoteprefs::load(back), s);
    // The other keys stay as they were.
    EXPECT_EQ(back.getstring(QStringLiteral("minport")), QStringLiteral("RX-9:RX-9 MIDI 1"));
    // The list is stored joined by commas without spaces.
    EXPECT_EQ(back.getstring(remoteprefs::allowKey),
              QStringLiteral("192.168.1.0/24,10.0.0.7,fd00::/8"));

    // Turning it off again is saved too.
    s.enabled = false;
    s.allowControl = false;
    s.allow.clear();
    remoteprefs::save(back, s);
    config off = fresh();
    expectSame(remoteprefs::load(off), s);
}

TEST_F(RemoteIni, ABadValueFallsBackToItsDefaultAndLeavesTheOthersAlone) {
    struct Case {
        QString key, value;
        // What the loaded settings hold instead.
        std::function<void(RemoteSettings&)> expect;
    };
    // Each case starts from these defaults; an empty lambda means the bad value falls back and the
    // loaded settings equal the defaults.
    const RemoteSettings d;
    // Port: zero, above 65535, negative and trailing letters fall back, but surrounding spaces are
    // trimmed. Bind: names, bad octets, ranges, empty and short forms fall back, while a plain
    // address such as ::1 is kept. The on and control keys take only "1" as true.
    const std::vector<Case> cases = {
        {remoteprefs::portKey, "0", [](RemoteSettings&) {}},
        {remoteprefs::portKey, "65536", [](RemoteSettings&) {}},
        {remoteprefs::portKey, "-9009", [](RemoteSettings&) {}},
        {remoteprefs::portKey, "9100abc", [](RemoteSettings&) {}},
        {remoteprefs::portKey, " 9100 ", [](RemoteSettings& s) { s.port = 9100; }},
        {remoteprefs::bindKey, "localhost", [](RemoteSettings&) {}},
        {remoteprefs::bindKey, "300.1.1.1", [](RemoteSettings&) {}},
        {remoteprefs::bindKey, "127.0.0.0/8", [](RemoteSettings&) {}},
        {remoteprefs::bindKey, "", [](RemoteSettings&) {}},
        {remoteprefs::bindKey, "127.1", [](RemoteSettings&) {}},
        {remoteprefs::bindKey, "::1", [](RemoteSettings& s) { s.bind = "::1"; }},
        {remoteprefs::allowKey, "10.0.0.1, bogus,10.1.0.0/16 , 1.2.3.4/40,,",
         [](RemoteSettings& s) {
             // Allow is checked per entry: bogus and the /40 prefix are dropped, spaces trimmed
             // and empty entries skipped, while the two good entries stay in order.
             s.allow = {"10.0.0.1", "10.1.0.0/16"};
         }},
        {remoteprefs::allowKey, "127.0.0.0/255.0.0.0", [](RemoteSettings&) {}},
        {remoteprefs::onKey, "yes", [](RemoteSettings&) {}},
        {remoteprefs::onKey, "1", [](RemoteSettings& s) { s.enabled = true; }},
        {remoteprefs::controlKey, "true", [](RemoteSettings&) {}},
        {remoteprefs::controlKey, "2", [](RemoteSettings&) {}},
        {remoteprefs::controlKey, "1", [](RemoteSettings& s) { s.allowControl = true; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE((c.key + " = " + c.value).toStdString());
        // A folder per case, so one case's file never feeds the next.
        QTemporaryDir own;
        config prefs(own.path());
        prefs.initconfig(QStringLiteral("rx-9"));
        // putconfig's result is checked so a write that failed is not mistaken for a fallback.
        ASSERT_TRUE(prefs.putconfig(c.key, c.value));
        RemoteSettings expected = d;
        c.expect(expected);
        expectSame(remoteprefs::load(prefs), expected);
    }
}

TEST(RemoteSettingsCheck, AcceptsAddressesAndRangesAndNamesTheFirstBadEntry) {
    struct Case {
        const char* text;
        bool good;
    };
    // /0 is a valid prefix; /33 for IPv4 and /129 for IPv6 are past the address length; a netmask
    // after the slash, a zone suffix and an empty string are refused.
    const Case cases[] = {
        {"127.0.0.1", true},
        {"192.168.1.0/24", true},
        {"10.0.0.7/32", true},
        {"::1", true},
        {"fd00::/8", true},
        {"127.0.0.0/0", true},
        {"127.0.0.0/33", false},
        {"::/129", false},
        {"127.0.0.0/", false},
        {"127.0.0.0/8x", false},
        {"127.0.0.0/255.0.0.0", false},
        {"host.example", false},
        {"256.0.0.1", false},
        {"10.0.0.1.5", false},
        {"fe80::1%eth0", false},
        {"", false},
        // Short and octal forms are not read as the address they would stand for.
        {"192.168.1", false},
        {"192.168.1/24", false},
        {"010.0.0.1", false},
        {"0x7f.0.0.1", false},
        {"1", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(remoteprefs::isAddressOrRange(QString::fromLatin1(c.text)), c.good);
    }

    RemoteSettings s;
    EXPECT_FALSE(remoteprefs::problem(s).has_value());
    s.allow = {QStringLiteral("10.0.0.1"), QStringLiteral("10.0.0.999"), QStringLiteral("x")};
    const auto p = remoteprefs::problem(s);
    ASSERT_TRUE(p.has_value());
    EXPECT_TRUE(p->contains(QStringLiteral("\"10.0.0.999\""))) << p->toStdString();

    s.allow.clear();
    // problem also checks the bind address, and with a good bind a port of 0 is still reported.
    s.bind = QStringLiteral("my-host");
    ASSERT_TRUE(remoteprefs::problem(s).has_value());
    EXPECT_TRUE(remoteprefs::problem(s)->contains(QStringLiteral("\"my-host\"")));
    s.bind = QStringLiteral("127.0.0.1");
    s.port = 0;
    EXPECT_TRUE(remoteprefs::problem(s).has_value());
}

} // namespace
