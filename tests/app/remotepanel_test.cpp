// Remote control in the whole panel: started at launch from rx-9.ini, File → Remote Control…
// applying and saving settings, the main window's OSC key, watch events reaching a subscriber
// and a remote command named in the monitor, over loopback UDP.
#include "dialogrecorder.h"
#include "oscclient.h"
#include "qtwait.h"

#include "app/app.h"
#include "app/appcontext.h"
#include "app/menubar1.h"
#include "controls/qvkey.h"
#include "midi/inprocessmidiservice.h"
#include "panel/mainwindow.h"
#include "remote/oscserver.h"
#include "remotewin/remotecontroldialog.h"
#include "settings/config.h"
#include "unit/unitmodel.h"
#include "unitinfo/flash.h"

#include <QAction>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTreeWidget>
#include <QUdpSocket>

#include <gtest/gtest.h>

namespace {

// A UDP port on loopback that nothing holds at the moment.
quint16 freePort() {
    // Binding port 0 lets the system choose; the socket closes on return, so the panel can bind
    // the same port afterwards.
    QUdpSocket s;
    s.bind(QHostAddress(QHostAddress::LocalHost), 0);
    return s.localPort();
}

// What the client received with the address, as "address|arg|arg" lines.
std::vector<std::string> lines(const osctest::Client& c, const std::string& address) {
    std::vector<std::string> out;
    for (const std::string& l : c.received)
        if (l == address || l.rfind(address + "|", 0) == 0) out.push_back(l);
    return out;
}
// Splits on every '|' and keeps empty fields: "a||b" gives "a", "", "b", and a line without '|'
// gives itself.
std::vector<std::string> fields(const std::string& line) {
    std::vector<std::string> out;
    std::size_t from = 0;
    for (std::size_t bar; (bar = line.find('|', from)) != std::string::npos; from = bar + 1)
        out.push_back(line.substr(from, bar - from));
    out.push_back(line.substr(from));
    return out;
}

// Each test has its own preferences folder and a fresh port; TearDown destroys the context while
// the folder and the dialog recorder still exist.
class RemotePanel : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(prefs.isValid());
        port = freePort();
        ASSERT_NE(port, 0);
    }
    void TearDown() override { context.reset(); }

    // rx-9.ini before the panel starts: remote control on at the test's port, when asked.
    void writeIni(bool on, bool control = false) {
        config c(prefs.path());
        c.initconfig(QStringLiteral("rx-9"));
        c.putconfig(QStringLiteral("remote_on"), on ? 1 : 0);
        c.putconfig(QStringLiteral("remote_port"), port);
        c.putconfig(QStringLiteral("remote_control"), control ? 1 : 0);
    }
    void start() {
        // The context takes ownership of the service; the raw pointer stays usable while the
        // context lives and is used to feed MIDI in.
        auto s = std::make_unique<InProcessMidiService>();
        service = s.get();
        // A source and a destination named RX-9 give the panel a unit to talk to.
        service->addSource({"RX-9", "USB MIDI", ""});
        service->addDestination({"RX-9", "USB MIDI", ""});
        context = std::make_unique<AppContext>(std::move(s), prefs.path(),
                                               QStringLiteral(RX9_DEFINITION_FILE));
        context->start();
        // Waits until the launcher has handled the pending show, so tests start from a settled
        // window.
        EXPECT_EVENTUALLY(!context->launcher().showHandlingPending(), 2000);
    }
    qvkey* key() { return context->main().remote(); }
    RemoteControlDialog& openDialog() {
        context->menus().FileRemoteControl->trigger();
        return context->remoteControl();
    }
    // Reads rx-9.ini through a new store, so it shows what was saved, not what the context holds
    // in memory.
    QString iniValue(const char* key) {
        config c(prefs.path());
        c.initconfig(QStringLiteral("rx-9"));
        return c.getstring(QString::fromLatin1(key));
    }

    QTemporaryDir prefs;
    quint16 port = 0;
    DialogRecorder dlg;
    InProcessMidiService* service = nullptr;
    std::unique_ptr<AppContext> context;
};

TEST_F(RemotePanel, OffUntilTurnedOnThenTheDialogStartsItSavesItAndStopsIt) {
    start();
    EXPECT_FALSE(context->remoteServer().running());
    EXPECT_TRUE(key()->isHidden());

    RemoteControlDialog& d = openDialog();
    EXPECT_TRUE(d.isVisible());
    EXPECT_FALSE(d.enabledBox()->isChecked());
    EXPECT_EQ(d.portBox()->value(), 9009);
    EXPECT_EQ(d.bindField()->text(), QStringLiteral("127.0.0.1"));
    EXPECT_FALSE(d.controlBox()->isChecked());

    d.enabledBox()->setChecked(true);
    d.portBox()->setValue(port);
    d.allowField()->setText(QStringLiteral("127.0.0.0/8"));
    // Apply both starts the server and writes the remote keys to rx-9.ini.
    d.applyButton()->click();
    ASSERT_TRUE(context->remoteServer().running());
    EXPECT_EQ(context->remoteServer().port(), port);
    EXPECT_TRUE(d.stateLabel()->text().contains(QString::number(port)));
    EXPECT_FALSE(key()->isHidden());
    EXPECT_FALSE(key()->lit());
    EXPECT_EQ(key()->caption(), QStringLiteral("OSC: no clients"));
    EXPECT_EQ(iniValue("remote_on"), QStringLiteral("1"));
    EXPECT_EQ(iniValue("remote_port"), QString::number(port));
    EXPECT_EQ(iniValue("remote_allow"), QStringLiteral("127.0.0.0/8"));
    EXPECT_EQ(iniValue("remote_control"), QStringLiteral("0"));

    // Bad input while it runs changes nothing: neither the server nor the file.
    d.allowField()->setText(QStringLiteral("127.0.0.0/8, 127.0.0.0/99"));
    d.controlBox()->setChecked(true);
    d.applyButton()->click();
    EXPECT_TRUE(context->remoteServer().running());
    EXPECT_FALSE(context->remoteSettings().allowControl);
    EXPECT_EQ(iniValue("remote_allow"), QStringLiteral("127.0.0.0/8"));
    EXPECT_FALSE(d.problemLabel()->isHidden());
    // Closed and opened again, it shows the settings in force.
    d.hide();
    openDialog();
    EXPECT_EQ(d.allowField()->text(), QStringLiteral("127.0.0.0/8"));
    EXPECT_FALSE(d.controlBox()->isChecked());
    EXPECT_TRUE(d.problemLabel()->isHidden());

    // Turning the server off stops it, hides the key and saves remote_on as 0.
    d.allowField()->clear();
    d.controlBox()->setChecked(false);
    d.enabledBox()->setChecked(false);
    d.applyButton()->click();
    EXPECT_FALSE(context->remoteServer().running());
    EXPECT_TRUE(key()->isHidden());
    EXPECT_EQ(iniValue("remote_on"), QStringLiteral("0"));
    EXPECT_TRUE(d.stateLabel()->text().contains(QStringLiteral("off")));
}

TEST_F(RemotePanel, APortInUseShowsTheErrorInTheDialogAndTheKeyUntilItCanListen) {
    QUdpSocket holder;
    // Holding the port before start makes the server's bind fail.
    ASSERT_TRUE(holder.bind(QHostAddress(QHostAddress::LocalHost), port));
    writeIni(true);
    start();
    EXPECT_FALSE(context->remoteServer().running());
    EXPECT_FALSE(key()->isHidden());
    EXPECT_TRUE(key()->lit());
    EXPECT_EQ(key()->caption(), QStringLiteral("OSC: failed"));
    EXPECT_TRUE(key()->toolTip().contains(QStringLiteral("could not start")));

    // The key opens the dialog, which says why.
    QTest::mouseClick(key(), Qt::LeftButton);
    ASSERT_TRUE(context->hasRemoteControl());
    RemoteControlDialog& d = context->remoteControl();
    EXPECT_TRUE(d.isVisible());
    EXPECT_TRUE(d.stateLabel()->text().contains(QStringLiteral("could not start")));
    EXPECT_TRUE(d.enabledBox()->isChecked());

    // Once the port is released, Apply with the unchanged settings lets the server listen.
    holder.close();
    d.applyButton()->click();
    EXPECT_TRUE(context->remoteServer().running());
    EXPECT_EQ(key()->caption(), QStringLiteral("OSC: no clients"));
    EXPECT_FALSE(key()->lit());
    EXPECT_TRUE(d.stateLabel()->text().startsWith(QStringLiteral("Listening")));
}

TEST_F(RemotePanel, ASubscriberLightsTheKeyShowsInTheDialogAndReceivesTheWatchsEvents) {
    writeIni(true);
    start();
    ASSERT_TRUE(context->remoteServer().running());
    RemoteControlDialog& d = openDialog();
    osctest::Client client(port);
    // The dialog lists the subscriber by the client socket's own address and port.
    client.send("/rx9/subscribe", {std::int32_t{10}});
    EXPECT_EQ_EVENTUALLY(key()->caption(), QStringLiteral("OSC: 1 client"), 2000);
    EXPECT_TRUE(key()->lit());
    ASSERT_EQ(d.subscriberList()->topLevelItemCount(), 1);
    EXPECT_EQ(d.subscriberList()->topLevelItem(0)->text(0), QStringLiteral("127.0.0.1"));
    EXPECT_EQ(d.subscriberList()->topLevelItem(0)->text(1), QString::number(client.port()));

    // A full frame at 01:02:03:04, 25 frames a second, from the unit: the watch's "located".
    service->feed(0, {0xF0, 0x7F, 0x7F, 0x01, 0x01, 0x21, 0x02, 0x03, 0x04, 0xF7});
    // An ASSERT here keeps front() below from running on an empty list.
    ASSERT_TRUE(client.pumpUntil([&] { return !lines(client, "/rx9/watch/event").empty(); }));
    const std::vector<std::string> event = fields(lines(client, "/rx9/watch/event").front());
    // The address and three arguments, the second of which is the timecode as text.
    ASSERT_EQ(event.size(), 4u);
    EXPECT_EQ(event[1], "located");
    EXPECT_EQ(event[2], "01:02:03:04");

    // Apply without a change keeps the server and its subscriber.
    d.applyButton()->click();
    EXPECT_EQ(d.subscriberList()->topLevelItemCount(), 1);
    EXPECT_EQ(key()->caption(), QStringLiteral("OSC: 1 client"));

    client.send("/rx9/unsubscribe");
    EXPECT_EQ_EVENTUALLY(key()->caption(), QStringLiteral("OSC: no clients"), 2000);
    EXPECT_FALSE(key()->lit());
    EXPECT_EQ(d.subscriberList()->topLevelItemCount(), 0);

    // A packet that is no OSC message is counted in the dialog as it comes.
    client.sendRaw({0x01, 0x02, 'g', 'a', 'r', 'b', 'a', 'g', 'e'});
    EXPECT_EVENTUALLY(d.droppedLabel()->text().contains(QStringLiteral("1 malformed")), 2000);
}

TEST_F(RemotePanel, ARemoteCommandIsNamedInTheMonitorWithItsSenderAndARefusedOneIsNot) {
    writeIni(true, true);
    start();
    ASSERT_TRUE(context->remoteServer().running());
    std::vector<monitor::Entry> entries;
    QObject::connect(&context->unit(), &UnitModel::monitorEntry,
                     [&entries](const monitor::Entry& e) { entries.push_back(e); });
    // Collects the monitor texts of port-form entries, which this test takes as the notes for
    // remote commands.
    const auto notes = [&entries] {
        QStringList n;
        for (const auto& e : entries)
            if (e.form == monitor::Form::port) n << QString::fromStdString(monitor::monitorText(e));
        return n;
    };

    osctest::Client client(port);
    // The sender is expected as the client socket's address and port.
    const QString sender = QStringLiteral("127.0.0.1:%1").arg(client.port());
    client.send("/rx9/locate", {std::string("01:00:10:00")});
    EXPECT_EVENTUALLY(notes().size() == 1, 2000);
    ASSERT_EQ(notes().size(), 1);
    EXPECT_TRUE(notes()[0].contains(QStringLiteral("/rx9/locate"))) << notes()[0].toStdString();
    EXPECT_TRUE(notes()[0].contains(sender)) << notes()[0].toStdString();

    // With control switched off the same command is refused: no note, nothing sent.
    RemoteSettings s = context->remoteSettings();
    s.allowControl = false;
    context->setRemoteSettings(s);
    ASSERT_TRUE(context->remoteServer().running());
    entries.clear();
    client.send("/rx9/locate", {std::string("01:00:10:00")});
    // Waiting for the error reply shows the command was handled before the checks below.
    ASSERT_TRUE(client.pumpUntil([&] { return !lines(client, "/rx9/error").empty(); }));
    EXPECT_TRUE(notes().isEmpty());
    // A refused command must produce no outgoing entry in the monitor.
    for (const auto& e : entries)
        EXPECT_NE(e.direction, monitor::Direction::out) << monitor::monitorText(e);
}

} // namespace

int main(int argc, char** argv) {
    // App is created before any test, since the panel's widgets need an application object.
    App app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
