// rx9ctl watch against the rx9sim program over the private JACK server, with faults planted in
// the simulator's time code: each appears as its event in the JSON output.
#include "ctljackrig.h"

#include <QJsonDocument>
#include <QJsonObject>

namespace {

TEST(CtlWatchJack, PlantedFaultsAppearAsTheirEvents) {
    // Seconds after the simulator starts: rx9ctl listens well before the first one.
    SimProcess sim({"--fault", "jump:100@4", "--fault", "repeat@5", "--fault", "drop@6", "--fault",
                    "stop:1000@7"});
    ASSERT_TRUE(sim.problem().isEmpty()) << sim.problem().toStdString();
    const ctltest::Result r = ctltest::runOnJack({"watch", "--seconds", "11", "--json", "--fail-on",
                                                  "jump,repeat,sequence,stopped"});

    EXPECT_EQ(r.code, ctl::exitDifference) << r.err.toStdString();
    QStringList kinds;
    QJsonObject jump;
    for (const QString& line : r.out.split('\n', Qt::SkipEmptyParts)) {
        const QJsonObject o = QJsonDocument::fromJson(line.toUtf8()).object();
        kinds << o["kind"].toString();
        if (o["kind"].toString() == "jump") jump = o;
    }
    // In their order; a loaded server may add a stop of its own, so the list is searched.
    qsizetype at = 0;
    for (const char* k :
         {"started", "jump", "repeat", "sequence", "stopped", "started", "summary"}) {
        at = kinds.indexOf(QString::fromLatin1(k), at);
        ASSERT_GE(at, 0) << k << " missing from " << kinds.join(' ').toStdString() << "\n"
                         << sim.output().toStdString();
        ++at;
    }
    EXPECT_EQ(jump["frames"].toInt(), 102);
    EXPECT_EQ(jump["rate"].toString(), "25");
    EXPECT_TRUE(sim.output().contains("rx9sim: 4.000 s: jump +100 frames"))
        << sim.output().toStdString();
}

} // namespace
