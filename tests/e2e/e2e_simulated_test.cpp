// The whole panel on the in-process simulated unit ("--simulate"): the same user actions as on
// the wire, checked against the unit's own state, which the wire does not show.
#include "e2echecks.h"

#include "midi/simulatedservice.h"
#include "configedit/configw.h"
#include "controls/qvkey.h"
#include "controls/qvled.h"
#include "controls/qvmenu.h"
#include "gpo/gpow.h"
#include "midiwindow/midiio.h"
#include "midi/portnames.h"
#include "panel/mainwindow.h"
#include "unitinfo/softwarew.h"

#include <QAction>
#include <QComboBox>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

void PrintTo(const SimTimecode& tc, std::ostream* os) {
    *os << tc.hours << ':' << tc.minutes << ':' << tc.seconds << ':' << tc.frames;
}

namespace {

class SimulatedPanel : public ::testing::Test {
protected:
    void SetUp() override {
        auto service = std::make_unique<SimulatedMidiService>();
        svc = service.get();
        const QString port = QString::fromStdString(portnames::displayName(svc->sources().at(0)));
        session = std::make_unique<PanelSession>(std::move(service), port, port);
        session->run();
        ASSERT_EVENTUALLY_EQ(session->disp(), QStringLiteral("4: Generator"));
    }
    void TearDown() override { session.reset(); }

    SimUnit& unit() { return svc->unit(); }

    SimulatedMidiService* svc = nullptr;
    std::unique_ptr<PanelSession> session;
};

// The simulated unit takes each message as it is sent, so its state is checked at once.
TEST_F(SimulatedPanel, KeysLocateGeneratorResetUserConfigurationAndClockChangeTheUnit) {
    session->pressKey(PanelSession::Up);
    EXPECT_EQ(unit().displayMode(), 5);
    session->pressKey(PanelSession::Down);
    EXPECT_EQ(unit().displayMode(), 4);

    session->pressKey(PanelSession::Right);
    EXPECT_FALSE(unit().generator().running());
    session->pressKey(PanelSession::Left);
    EXPECT_EQ(unit().generator().position(), (SimTimecode{1, 0, 0, 0}));

    session->setGeneratorReset(QStringLiteral("02:03:04:05"));
    EXPECT_EQ(unit().generatorReset(), (SimTimecode{2, 3, 4, 5}));
    session->pressKey(PanelSession::Left);
    EXPECT_EQ(unit().generator().position(), (SimTimecode{2, 3, 4, 5}));

    session->locateTo(QStringLiteral("03:00:00:00"));
    EXPECT_EQ(unit().generator().position(), (SimTimecode{3, 0, 0, 0}));
    EXPECT_EQ(unit().locatePoint(), (SimTimecode{3, 0, 0, 0}));

    session->pressKey(PanelSession::Right);
    EXPECT_TRUE(unit().generator().running());

    session->selectUserConfig(3);
    EXPECT_EQ(unit().userConfig(), 3);

    // "Set RTC" sets the unit's clock to the computer's.
    unit().rtc().set({0, 0, 0, 1, 1, 1, 2}); // 2001-01-01 00:00:00
    const QDateTime before = QDateTime::currentDateTime();
    session->ctx().info().ksetrtc->click();
    const SimRtc::DateTime& set = unit().rtc().now();
    const QDateTime clock(QDate(2000 + set.year, set.month, set.day),
                          QTime(set.hour, set.minute, set.second));
    EXPECT_LE(std::abs(before.secsTo(clock)), 2) << clock.toString().toStdString();
    EXPECT_TRUE(session->dialogsSeen.messages.isEmpty())
        << session->dialogsSeen.messages.join('|').toStdString();
}

TEST_F(SimulatedPanel, ConfigurationChangesSetTheUnitsItems) {
    session->ctx().menus().ViewConfiguration->trigger();
    ASSERT_NE(session->configMenu(QStringLiteral("Frame Rate")), nullptr);
    ASSERT_EVENTUALLY_EQ(session->configMenu(QStringLiteral("Frame Rate"))->itemindex(), 1);
    ASSERT_TRUE(session->pickConfig(QStringLiteral("Frame Rate"), 3)); // "SMPTE Non Drop"
    EXPECT_EQ(unit().item(SimUnit::itemFrameRate), 3);
    EXPECT_EQ(unit().generator().rate(), FrameRate::Fps30);

    // The Advanced key is item 13.
    QTest::mouseClick(session->ctx().configw().kadvanced(), Qt::LeftButton);
    EXPECT_EQ(unit().item(SimUnit::itemAdvanced), 1);

    // The monitor's display-source choice is item 15; the unit lights the MIDI lamp.
    session->ctx().midi().ui().PopupMenu1->setCurrentIndex(1); // "Disp Midi"
    EXPECT_EQ(unit().item(SimUnit::itemDisplaySource), 1);
    ASSERT_EVENTUALLY(session->main().displed(2)->lit() && !session->main().displed(3)->lit(),
                      [this] { session->requestDisplay(); });
}

TEST_F(SimulatedPanel, GpoWriteStoresConfigurationAndEventsInTheUnit) {
    QFile file(QDir(session->folder()).filePath(QStringLiteral("show.qvt")));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // Output 1 latches and output 7 is kept on stop; input 7's function is off.
    file.write("Pulse/Latch\tCheck for Latch\tX\t \t \t \t \t \t \n"
               "Clear On Stop\tCheck to disable\t \t \t \t \t \t \tX\n"
               "GPI Mask\tCheck to disable\t \t \t \t \t \t \tX\n"
               "05:06:07:08\n"
               "A\tB\tC\tD\tE\tF\tG\n"
               "00:00:01:00\tfirst\tX\t \t \t \t \t \t \n"
               "23:59:59:24\tlast\tX\t \tX\t \t \t \tX\n");
    file.close();
    session->dialogsSeen.openAnswer = file.fileName();
    session->ctx().menus().ViewGPO->trigger();
    gpow& gpo = session->ctx().gpo();
    QTest::mouseClick(gpo.findChild<QPushButton*>(QStringLiteral("kread")), Qt::LeftButton);
    QTest::mouseClick(gpo.findChild<QPushButton*>(QStringLiteral("putrx9")), Qt::LeftButton);

    const SimGpo::Config& config = unit().gpoState().config();
    EXPECT_EQ(config.latchMask, 0x01);
    EXPECT_EQ(config.keepOnStopMask, 0x40);
    EXPECT_EQ(config.gpiDisabledMask, 0x40);
    EXPECT_EQ(config.eventCount, 2);
    EXPECT_EQ(config.locatePoint, (SimTimecode{5, 6, 7, 8}));
    const auto& events = unit().gpoState().events();
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events.at(0).time, (SimTimecode{0, 0, 1, 0}));
    EXPECT_EQ(events.at(0).mask, 0x01);
    EXPECT_EQ(events.at(1).time, (SimTimecode{23, 59, 59, 24}));
    EXPECT_EQ(events.at(1).mask, 0x45);

    // Passing the first event latches output 1, in the unit and in the green cells.
    session->keypadTyper.queue << QStringLiteral("00:00:00:20");
    QTest::mouseClick(gpo.findChild<QPushButton*>(QStringLiteral("gototc")), Qt::LeftButton);
    ASSERT_EVENTUALLY_EQ(unit().outputs(), std::uint8_t{0x01});
    ASSERT_EVENTUALLY(gpo.namesList()->filled(0, 0));

    // A shorter list replaces the unit's: events past the new count are dropped.
    gpo.eventList()->removeRow(1);
    QTest::mouseClick(gpo.findChild<QPushButton*>(QStringLiteral("putrx9")), Qt::LeftButton);
    EXPECT_EQ(unit().gpoState().events().size(), 1u);
    EXPECT_TRUE(session->dialogsSeen.messages.isEmpty())
        << session->dialogsSeen.messages.join('|').toStdString();
}

} // namespace
