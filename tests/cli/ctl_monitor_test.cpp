// rx9ctl monitor's --only, --hide, --csv and --syx through the program's own entry point, on a
// unit in this process whose traffic the test feeds; and Ctrl-C ending the program itself with
// the .syx file written.
#include "ctlrig.h"
#include "exportreaders.h"

#include "midi/inprocessmidiservice.h"
#include "protocol/monitorfilter.h"

#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <csignal>

using ctltest::Result;
using ctltest::runCtl;

namespace {

// The QCoreApplication is ctl_test.cpp's, in the same program.

// The unit's traffic while the monitor runs: fed once the command listens.
const std::vector<std::vector<std::uint8_t>> unitTraffic{
    {0xF0, 0x7E, 0x7F, 0x25, 0x00, 0x01, 0xF7},                   // unit config
    {0xF8},                                                       // clock
    {0xF0, 0x7E, 0x7F, 0x2E, 0x0B, 0x20, 0x20, 0x00, 0xF7},       // front panel
    {0xF0, 0x7D, 0x7F, 0x03, 0x01, 0x02, 0xF7},                   // GPO
    {0xF0, 0x7F, 0x7F, 0x01, 0x01, 0x21, 0x0A, 0x14, 0x1C, 0xF7}, // full frame
    {0xF8},                                                       // clock
};

// Runs rx9ctl with args on a unit that sends unitTraffic once rx9ctl listens, then stops it.
Result monitorUnit(const QStringList& args) {
    InProcessMidiService service;
    service.addSource({"Test", "Unit", "", false});
    service.addDestination({"Test", "Unit", "", false});
    ctl::Environment env;
    int ticks = 0;
    env.stop = [&service, &ticks] {
        if (++ticks == 2)
            for (const auto& b : unitTraffic)
                service.feed(0, b);
        return ticks > 20;
    };
    return runCtl(QStringList{"--in", "Test:Unit", "--out", "Test:Unit", "monitor"} + args, service,
                  env);
}

// --only and --hide take the window's group names, the finer kinds and the directions; --csv
// prints records a CSV reader reads back (the counts go to standard error).
TEST(CtlMonitor, OnlyHideAndCsv) {
    const struct {
        QStringList args;
        std::vector<std::string> kinds;
    } cases[] = {
        {{"--hide", "clock"}, {"configuration", "front-panel", "gpo", "full-frame"}},
        {{"--only", "display,gpo"}, {"front-panel", "gpo"}},
        {{"--only", "in", "--hide", "time-code,configuration"},
         {"clock", "front-panel", "gpo", "clock"}},
        {{"--only", "full-frame,front-panel"}, {"front-panel", "full-frame"}},
        {{"--only", "out"}, {}},
    };
    for (const auto& c : cases) {
        const Result r = monitorUnit(c.args + QStringList{"--csv"});
        EXPECT_EQ(r.code, ctl::exitOk) << r.err.toStdString();
        const auto records = exportreaders::parseCsv(r.out.toStdString());
        ASSERT_TRUE(records) << r.out.toStdString();
        ASSERT_FALSE(records->empty());
        EXPECT_EQ(records->front(),
                  (exportreaders::Record{"time", "direction", "kind", "bytes", "text"}));
        std::vector<std::string> kinds;
        for (std::size_t i = 1; i < records->size(); ++i) {
            ASSERT_EQ((*records)[i].size(), 5u);
            EXPECT_EQ((*records)[i][1], "in");
            kinds.push_back((*records)[i][2]);
        }
        EXPECT_EQ(kinds, c.kinds) << c.args.join(' ').toStdString();
        EXPECT_TRUE(r.err.contains(QStringLiteral("lines in: %1, lines out: 0").arg(kinds.size())))
            << r.err.toStdString();
    }
    const Result text = monitorUnit({"--only", "gpo"});
    const QStringList lines = text.out.split('\n', Qt::SkipEmptyParts);
    ASSERT_EQ(lines.size(), 2);
    EXPECT_TRUE(lines[0].endsWith(" in  parsesysx: F0 7D 7F 03 01 02 F7  GPO Config"))
        << lines[0].toStdString();
    EXPECT_EQ(lines[1], "lines in: 1, lines out: 0");
    const Result one = monitorUnit({"--only", "gpo", "--csv"});
    const auto records = exportreaders::parseCsv(one.out.toStdString());
    ASSERT_TRUE(records && records->size() == 2);
    EXPECT_EQ((*records)[1][3], "F0 7D 7F 03 01 02 F7");
    EXPECT_EQ((*records)[1][4], "parsesysx: F0 7D 7F 03 01 02 F7  GPO Config");
    EXPECT_TRUE(QRegularExpression("^\\d{4}-\\d\\d-\\d\\d \\d\\d:\\d\\d:\\d\\d\\.\\d{3}$")
                    .match(QString::fromStdString((*records)[1][0]))
                    .hasMatch())
        << (*records)[1][0];
}

// --syx writes the whole SysEx messages the filters let through, as a SysEx reader reads them;
// a file that cannot be written exits 4 and leaves nothing.
TEST(CtlMonitor, SyxHoldsTheSysExMessagesSeen) {
    QTemporaryDir dir;
    const QString path = dir.filePath("seen.syx");
    Result r = monitorUnit({"--hide", "display", "--syx", path});
    EXPECT_EQ(r.code, ctl::exitOk) << r.err.toStdString();
    EXPECT_TRUE(r.out.endsWith(QStringLiteral("SysEx messages written to %1: 3\n").arg(path)))
        << r.out.toStdString();
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(
        exportreaders::splitSyx(f.readAll().toStdString()),
        (std::vector<std::vector<std::uint8_t>>{unitTraffic[0], unitTraffic[3], unitTraffic[4]}));

    const QString bad = dir.filePath("no/such/folder/x.syx");
    r = monitorUnit({"--syx", bad});
    EXPECT_EQ(r.code, ctl::exitBadFile);
    EXPECT_TRUE(r.err.contains("The SysEx file could not be written to " + bad))
        << r.err.toStdString();
    EXPECT_FALSE(QFile::exists(bad));
}

// The kinds --help lists are the ones the man page lists.
TEST(CtlMonitor, HelpAndManPageNameEveryKind) {
    InProcessMidiService service;
    const Result help = runCtl({"monitor", "--help"}, service);
    QFile man(QStringLiteral(RX9_MAN_PAGE));
    ASSERT_TRUE(man.open(QIODevice::ReadOnly));
    // The page's text without its escapes for hyphens and fonts.
    const QString page = QString::fromUtf8(man.readAll())
                             .replace(QStringLiteral("\\-"), "-")
                             .remove(QRegularExpression("\\\\f[BIR]"));
    for (const QString& name : QString::fromStdString(monitor::allNames()).split(", ")) {
        EXPECT_TRUE(help.out.contains(QRegularExpression("\\b" + name + "\\b")))
            << name.toStdString();
        EXPECT_TRUE(page.contains(QRegularExpression("\\b" + name + "\\b"))) << name.toStdString();
    }
}

} // namespace

#ifdef Q_OS_UNIX
namespace {

// Ctrl-C ends the monitor as --seconds does: the .syx file is written then, whole.
TEST(CtlProgram, ASignalEndsTheMonitorAndTheSyxFileIsWritten) {
    QTemporaryDir dir;
    const QString path = dir.filePath("show.syx");
    QProcess p;
    p.start(QStringLiteral(RX9CTL_PATH), {"--simulate", "monitor", "--syx", path});
    ASSERT_TRUE(p.waitForStarted());
    for (int i = 0; i < 100 && !p.canReadLine(); ++i)
        p.waitForReadyRead(50);
    EXPECT_FALSE(QFile::exists(path)) << "nothing is written before the end";
    ::kill(static_cast<pid_t>(p.processId()), SIGINT);
    ASSERT_TRUE(p.waitForFinished(5000));
    EXPECT_EQ(p.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(p.exitCode(), 0);
    const QStringList lines =
        QString::fromUtf8(p.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts);
    ASSERT_FALSE(lines.isEmpty());
    EXPECT_EQ(lines.back(), "SysEx messages written to " + path + ": 0");
    EXPECT_TRUE(QFile::exists(path));
}

} // namespace
#endif
