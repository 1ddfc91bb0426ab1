// The show log on disk: a file per day written line by line, old days removed, and a folder
// that cannot be written reported once, retried, and caught up.
#include "fulldisk.h"

#include "watch/showlog.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QFile>
#include <QJsonDocument>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// Gives the milliseconds since the epoch for that hour in local time.
qint64 at(int year, int month, int day, int hour) {
    return QDateTime(QDate(year, month, day), QTime(hour, 0)).toMSecsSinceEpoch();
}

// A missing file reads as a marker, never as empty contents.
QByteArray contents(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

class ShowLogTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(dir.isValid()); }
    QTemporaryDir dir;
};

// The logs folder does not exist beforehand. The 23:00 line and the midnight line land in the
// files of the 20th and the 21st, each named timecode-date.jsonl.
TEST_F(ShowLogTest, EachLineIsInTheFileOfItsDayAsSoonAsItIsWritten) {
    ShowLog log(dir.filePath("logs"));
    log.append(R"({"kind":"started"})", at(2026, 3, 20, 23));
    const QString first = log.fileFor(QDate(2026, 3, 20));
    EXPECT_TRUE(first.endsWith("/logs/timecode-2026-03-20.jsonl")) << first.toStdString();
    // Read while the log still holds the file open: nothing waits in a buffer.
    EXPECT_EQ(contents(first), "{\"kind\":\"started\"}\n");
    log.append(R"({"kind":"jump"})", at(2026, 3, 20, 23));
    log.append(R"({"kind":"stopped"})", at(2026, 3, 21, 0));
    EXPECT_EQ(contents(first), "{\"kind\":\"started\"}\n{\"kind\":\"jump\"}\n");
    EXPECT_EQ(contents(log.fileFor(QDate(2026, 3, 21))), "{\"kind\":\"stopped\"}\n");
    EXPECT_FALSE(log.failing());
}

// Appending on 2026-03-20 removes the logs of 02-17 and 2025-12-31 but keeps 02-18, which is
// thirty days back. Names that are not exactly a dated .jsonl log stay.
TEST_F(ShowLogTest, RemovesOnlyLogsOlderThanTheRetention) {
    const QStringList names{"timecode-2026-02-17.jsonl", "timecode-2026-02-18.jsonl",
                            "timecode-2026-01-01.jsonl.bak", "notes.txt",
                            "timecode-2025-12-31.jsonl"};
    for (const QString& n : names) {
        QFile f(dir.filePath(n));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    ShowLog log(dir.path());
    log.append("{}", at(2026, 3, 20, 12));
    const QStringList left = QDir(dir.path()).entryList(QDir::Files, QDir::Name);
    EXPECT_EQ(left, (QStringList{"notes.txt", "timecode-2026-01-01.jsonl.bak",
                                 "timecode-2026-02-18.jsonl", "timecode-2026-03-20.jsonl"}));

    // With retention at 0, even a date years later removes nothing.
    log.setRetentionDays(0);
    log.removeOld(QDate(2030, 1, 1));
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files, QDir::Name), left);
}

TEST_F(ShowLogTest, AnUnwritableFolderIsReportedOnceRetriedAndCaughtUp) {
    // A file where the folder should be: no one, root included, can make the folder.
    const QString blocker = dir.filePath("blocked");
    {
        QFile f(blocker);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    // The log folder would sit under a plain file, so every attempt to make it fails.
    ShowLog log(blocker + "/logs");
    // Retrying every 20 ms, the 100 ms wait spans several retries, yet only one problem is
    // signalled.
    log.setRetryMs(20);
    QSignalSpy problems(&log, &ShowLog::problem);
    QSignalSpy recovered(&log, &ShowLog::recovered);
    for (int i = 0; i < 3; ++i)
        log.append(QByteArray("{\"n\":") + QByteArray::number(i) + "}", at(2026, 3, 20, 12));
    QTest::qWait(100);
    ASSERT_EQ(problems.size(), 1);
    EXPECT_TRUE(problems[0][0].toString().contains("blocked"))
        << problems[0][0].toString().toStdString();
    EXPECT_TRUE(log.failing());
    // All three lines wait in memory while the folder cannot be written.
    EXPECT_EQ(log.pendingLines(), 3u);

    // Once the blocker is gone, a retry makes the folder, writes the three waiting lines in order
    // and signals recovery, with no second problem.
    ASSERT_TRUE(QFile::remove(blocker));
    EXPECT_TRUE(QTest::qWaitFor([&] { return recovered.size() == 1; }, 2000));
    EXPECT_EQ(problems.size(), 1);
    EXPECT_EQ(contents(log.fileFor(QDate(2026, 3, 20))), "{\"n\":0}\n{\"n\":1}\n{\"n\":2}\n");
}

#if defined(RX9_HAS_FILE_SIZE_LIMIT)
// The size limit fits the first line with its newline plus half of the next, so the second append
// fails part-way and both later lines wait. After the limit is lifted, the file holds three whole
// lines with no partial one between them.
TEST_F(ShowLogTest, AFullDiskLeavesNoBrokenLine) {
    ShowLog log(dir.path());
    log.setRetryMs(20);
    QSignalSpy problems(&log, &ShowLog::problem);
    QSignalSpy recovered(&log, &ShowLog::recovered);
    const QByteArray line = R"({"kind":"sequence","expected":3,"received":4})";
    log.append(line, at(2026, 3, 20, 12));
    {
        // Room for half of the next line only.
        FileSizeLimit full(static_cast<rlim_t>(line.size() + 1 + line.size() / 2));
        log.append(line, at(2026, 3, 20, 12));
        log.append(line, at(2026, 3, 20, 12));
        QTest::qWait(60);
        EXPECT_EQ(problems.size(), 1);
        EXPECT_EQ(log.pendingLines(), 2u);
    }
    EXPECT_TRUE(QTest::qWaitFor([&] { return recovered.size() == 1; }, 2000));
    const QList<QByteArray> lines = contents(log.fileFor(QDate(2026, 3, 20))).split('\n');
    ASSERT_EQ(lines.size(), 4); // three lines and the empty piece after the last break
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(lines[i], line);
}
#endif

} // namespace

// QCoreApplication provides the event loop that the retry timers, signal spies and QTest waits
// need.
int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
