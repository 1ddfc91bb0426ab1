// The timecode watch in the whole panel: the View menu's two windows, the main window's key
// that lights on an error and opens the log, the show log on disk, and the watch's settings in
// rx-9.ini.
#include "dialogrecorder.h"
#include "qtwait.h"

#include "app/app.h"
#include "app/appcontext.h"
#include "app/menubar1.h"
#include "controls/qvkey.h"
#include "midi/inprocessmidiservice.h"
#include "panel/mainwindow.h"
#include "timecodelog/bigtimecodewindow.h"
#include "timecodelog/timecodelogwindow.h"
#include "unitinfo/flash.h"
#include "watch/showlog.h"
#include "watch/timecodewatcher.h"

#include <QAction>
#include <QDate>
#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QMenuBar>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// Fixture that runs the whole panel on an in-memory MIDI service: prefs is the settings folder
// where rx-9.ini lives, logs is a folder for the show log, and dlg records dialogs instead of
// showing them.
class PanelWatch : public ::testing::Test {
protected:
    // A failed ASSERT here ends the test before start() can point the panel at a folder that was
    // never made.
    void SetUp() override { ASSERT_TRUE(prefs.isValid() && logs.isValid()); }
    // Destroys the panel, its windows and its watch while the dialog recorder and both temporary
    // folders still exist.
    void TearDown() override { context.reset(); }

    // Hands the service to AppContext and keeps a raw pointer for feeding it, so the pointer is
    // valid only while context lives. With no folder given, the show log stays off. The wait lets
    // the launcher's show handling, which opens the main window, finish before the test acts.
    void start(const QString& logFolder = QString()) {
        auto s = std::make_unique<InProcessMidiService>();
        service = s.get();
        service->addSource({"RX-9", "USB MIDI", ""});
        service->addDestination({"RX-9", "USB MIDI", ""});
        context = std::make_unique<AppContext>(std::move(s), prefs.path(),
                                               QStringLiteral(RX9_DEFINITION_FILE));
        if (!logFolder.isEmpty()) context->setShowLogFolder(logFolder);
        context->start();
        EXPECT_EVENTUALLY(!context->launcher().showHandlingPending(), 2000);
    }
    // Two whole cycles at 25 fps from 01:00:00:00 through the input port; the stream then
    // stops, which the watch's timer notices.
    void cyclesThenStop() {
        // Each cycle is eight quarter-frame messages (status 0xF1), with the piece number in the
        // high nibble and its value in the low nibble. Pieces 6 and 7 give hour 1, and 1 << 1 in
        // piece 7 selects 25 fps. A cycle spans two frames, so the second cycle carries frame 2.
        for (int frames : {0, 2}) {
            const int values[8] = {frames, 0, 0, 0, 0, 0, 1, 1 << 1};
            for (int p = 0; p < 8; ++p)
                service->feed(0, {0xF1, static_cast<std::uint8_t>(p << 4 | values[p])});
        }
        // No quarter frame follows, so only the watch's own timer can report the stop; three
        // seconds leaves it room.
        EXPECT_EVENTUALLY(context->watcher().statistics().count(watch::Kind::stopped) == 1, 3000);
    }

    QTemporaryDir prefs;
    QTemporaryDir logs;
    DialogRecorder dlg;
    InProcessMidiService* service = nullptr;
    std::unique_ptr<AppContext> context;
};

TEST_F(PanelWatch, ViewMenuOpensEachWindowOnceWithTheMenuBar) {
    start();
    // The windows are made on first use, not together with the panel.
    EXPECT_FALSE(context->hasTimecodeLog() || context->hasBigTimecode());
    context->menus().ViewTimecodeLog->trigger();
    TimecodeLogWindow* log = &context->timecodeLog();
    EXPECT_TRUE(log->isVisible());
    log->hide();
    // A second trigger shows the same hidden window again rather than making another.
    context->menus().ViewTimecodeLog->trigger();
    EXPECT_EQ(&context->timecodeLog(), log);
    EXPECT_TRUE(log->isVisible());
    EXPECT_NE(log->findChild<QMenuBar*>(), nullptr);

    context->menus().ViewBigTimecode->trigger();
    EXPECT_TRUE(context->bigTimecode().isVisible());
    EXPECT_NE(context->bigTimecode().findChild<QMenuBar*>(), nullptr);
    // start() was given no log folder, so the log window reports the show log as off.
    EXPECT_EQ(log->logStatusLabel()->text(), "The show log is off.");
}

TEST_F(PanelWatch, TheMainWindowsKeyLightsOnAnErrorAndOpensTheLog) {
    start();
    Main& main = context->main();
    EXPECT_FALSE(main.tclog()->lit());
    // A stop is an error, so it lights the key.
    cyclesThenStop();
    EXPECT_TRUE(main.tclog()->lit());
    EXPECT_FALSE(context->hasTimecodeLog());
    // Opening the log marks the errors seen, which puts the key out.
    QTest::mouseClick(main.tclog(), Qt::LeftButton);
    ASSERT_TRUE(context->hasTimecodeLog());
    EXPECT_TRUE(context->timecodeLog().isVisible());
    EXPECT_FALSE(main.tclog()->lit());
}

TEST_F(PanelWatch, EveryEventIsALineOfTheShowLog) {
    start(logs.path());
    cyclesThenStop();
    QFile file(context->showLog().fileFor(QDate::currentDate()));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << file.fileName().toStdString();
    QStringList kinds;
    // Each line holds one JSON object; the split leaves an empty piece after the last newline, and
    // that piece is skipped.
    for (const QByteArray& line : file.readAll().split('\n')) {
        if (line.isEmpty()) continue;
        const QJsonObject o = QJsonDocument::fromJson(line).object();
        kinds << o["kind"].toString();
        EXPECT_TRUE(o.contains("time") && o.contains("mono") && o.contains("timecode"));
    }
    // The ports opened, then the time code started and stopped.
    EXPECT_EQ(kinds, (QStringList{"link", "started", "stopped"}));
    // A writable folder raises no dialog.
    EXPECT_TRUE(dlg.messages.isEmpty());
}

TEST_F(PanelWatch, AnUnwritableLogFolderIsReportedOnceAndShownInTheLog) {
    // A plain file named "file" stands in the way, so the folder "file/logs" can never be made.
    QFile blocker(logs.filePath("file"));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    start(logs.filePath("file/logs"));
    cyclesThenStop();
    // Three events fail to be written (link, started, stopped), yet the dialog comes only once.
    EXPECT_EQ(dlg.messages.size(), 1);
    EXPECT_TRUE(dlg.messages.value(0).startsWith("The show log cannot be written"));
    EXPECT_TRUE(context->timecodeLog().logStatusLabel()->text().startsWith(
        "The show log cannot be written"));
}

TEST_F(PanelWatch, StartUpRemovesOnlyLogsBeyondTheRetentionTheSettingsGive) {
    QFile ini(QDir(prefs.path()).filePath("rx-9.ini"));
    ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
    // The ini holds the key on one line and its value on the next. A retention of 90 days keeps
    // the 60-day-old file and removes the 100-day-old one.
    ini.write("tclogdays\n90\n");
    ini.close();
    const QDate today = QDate::currentDate();
    for (int age : {60, 100}) {
        QFile old(logs.filePath(
            QStringLiteral("timecode-%1.jsonl").arg(today.addDays(-age).toString(Qt::ISODate))));
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    }
    start(logs.path());
    // Checked right after start(), so the removal happens during start-up.
    const QStringList left = QDir(logs.path()).entryList({"timecode-*"}, QDir::Files);
    const auto name = [&](int age) {
        return QStringLiteral("timecode-%1.jsonl").arg(today.addDays(-age).toString(Qt::ISODate));
    };
    EXPECT_TRUE(left.contains(name(60))) << left.join(' ').toStdString();
    EXPECT_FALSE(left.contains(name(100))) << left.join(' ').toStdString();
}

TEST_F(PanelWatch, TheWatchsSettingsAreKeptInRx9IniAndApplied) {
    start();
    // The spin is in milliseconds: 500 becomes 500 × 1,000,000 = 500,000,000 ns.
    context->timecodeLog().stopSpin()->setValue(500);
    EXPECT_EQ(context->watcher().settings().stopNs, 500'000'000);
    context->timecodeLog().daysSpin()->setValue(7);
    EXPECT_EQ(context->showLog().retentionDays(), 7);
    // Destroying the context ends the first session; the second session reads rx-9.ini from the
    // same prefs folder.
    context.reset();

    start();
    EXPECT_EQ(context->watcher().settings().stopNs, 500'000'000);
    // This setting was never edited, so its default of 200 comes back.
    EXPECT_EQ(context->watcher().settings().driftThresholdPpm, 200);
    EXPECT_EQ(context->showLog().retentionDays(), 7);
    EXPECT_EQ(context->timecodeLog().stopSpin()->value(), 500);
    EXPECT_EQ(context->timecodeLog().daysSpin()->value(), 7);
}

} // namespace

int main(int argc, char** argv) {
    // The application object must exist before any test builds a window.
    App app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
