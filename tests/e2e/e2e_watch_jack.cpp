// The panel's timecode watch against rx9sim over the private JACK server, with faults planted in
// the simulator's time code: each appears in the show log on disk and in the Timecode Log.
#include "e2echecks.h"
#include "simprocess.h"

#include "app/appcontext.h"
#include "controls/qvkey.h"
#include "midi/rtmidiservice.h"
#include "panel/mainwindow.h"
#include "timecodelog/timecodelogwindow.h"
#include "watch/showlog.h"

#include <QAbstractItemModel>
#include <QDate>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTableView>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Reads the show log as one JSON object per line and returns each line's "kind" in file order. A
// missing or unreadable file gives an empty list, so a polling check just sees no events yet.
// Blank lines, such as the one after the final newline, are skipped.
QStringList loggedKinds(const QString& path) {
    QFile f(path);
    QStringList kinds;
    if (!f.open(QIODevice::ReadOnly)) return kinds;
    for (const QByteArray& line : f.readAll().split('\n'))
        if (!line.isEmpty()) kinds << QJsonDocument::fromJson(line).object()["kind"].toString();
    return kinds;
}

TEST(JackWatch, PlantedFaultsReachTheShowLogAndTheTimecodeLog) {
    // Each "--fault" pair plants one fault in the simulator's time code, and the test expects all
    // four to reach the log.
    SimProcess sim({"--fault", "jump:-40@8", "--fault", "repeat@9", "--fault", "drop@10", "--fault",
                    "stop:1000@11"});
    ASSERT_TRUE(sim.problem().isEmpty()) << sim.problem().toStdString();
    QTemporaryDir logs;
    ASSERT_TRUE(logs.isValid());
    PanelSession session(
        std::make_unique<RtMidiService>(std::vector<RtMidi::Api>{RtMidi::UNIX_JACK}),
        SimProcess::sourceDisplayName(), SimProcess::destinationDisplayName());
    session.ctx().setShowLogFolder(logs.path());
    session.run();

    // The file is named for today's date and fixed before the wait, so every poll reads the same
    // file.
    const QString file = session.ctx().showLog().fileFor(QDate::currentDate());
    // Holds when the wanted kinds appear in order as a subsequence, with other kinds allowed
    // between them. Each search starts just past the previous match, so "started" must be found
    // twice: before "jump" and again after "stopped". A log with one "started" fails.
    const auto has = [&](const QStringList& wanted) {
        const QStringList kinds = loggedKinds(file);
        qsizetype at = 0;
        for (const QString& k : wanted) {
            at = kinds.indexOf(k, at);
            if (at < 0) return false;
            ++at;
        }
        return true;
    };
    const QStringList wanted{"started", "jump", "repeat", "sequence", "stopped", "started"};
    // The wait is 30 s, above the default 20 s. On timeout the message carries both what the log
    // holds and the simulator's own output.
    if (!eventually([&] { return has(wanted); }, {}, 30000))
        GTEST_FAIL() << "the show log holds " << loggedKinds(file).join(' ').toStdString()
                     << "\nrx9sim said:\n"
                     << sim.output().toStdString();

    // The main window's key is lit; pressing it opens the log, which lists the same events.
    Main& main = session.main();
    EXPECT_TRUE(main.tclog()->lit());
    // The key's slot opens the Timecode Log and puts the key out.
    main.watchAlertClicked();
    TimecodeLogWindow& log = session.ctx().timecodeLog();
    EXPECT_TRUE(log.isVisible());
    EXPECT_FALSE(main.tclog()->lit());
    QStringList listed;
    const QAbstractItemModel& rows = *log.eventList()->model();
    // Rows are read from last to first, and the result must equal the file's order. So the view
    // lists the events in the reverse of the show log.
    for (int r = rows.rowCount() - 1; r >= 0; --r)
        listed << rows.index(r, 1).data().toString();
    EXPECT_EQ(listed, loggedKinds(file));
}

} // namespace
