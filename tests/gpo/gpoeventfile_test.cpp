// Line splitting, the line roles of the GPO event file and its atomic writing.
#include "files/gpoeventfile.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

TEST(GpoEventFile, SplitsAtAnyLineEnding) {
    const struct {
        QByteArray data;
        QStringList lines;
    } cases[] = {
        {"a\r\nb\rc\nd", {"a", "b", "c", "d"}},
        {"a\nb\n", {"a", "b"}},
        {"a\n\nb\r\n", {"a", "", "b"}},
        {"", {}},
        {"\xc3\xa9t\xc3\xa9\n", {QString::fromUtf8("\u00e9t\u00e9")}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(GpoEventFile::splitLines(c.data), c.lines) << c.data.data();
}

TEST(GpoEventFile, LinesTakeTheirRolesInOrder) {
    const auto full =
        GpoEventFile::fromLines({"c1", "c2", "c3", "00:01:02:03", "names", "e1", "e2"});
    EXPECT_EQ(full.config, QStringList({"c1", "c2", "c3"}));
    EXPECT_EQ(full.locate, "00:01:02:03");
    EXPECT_EQ(full.names, "names");
    EXPECT_EQ(full.events, QStringList({"e1", "e2"}));
    EXPECT_EQ(full.format(), "c1\nc2\nc3\n00:01:02:03\nnames\ne1\ne2\n");

    const auto shortFile = GpoEventFile::fromLines({"c1", "c2"});
    EXPECT_EQ(shortFile.config.size(), 2);
    EXPECT_FALSE(shortFile.locate);
    EXPECT_FALSE(shortFile.names);
    EXPECT_TRUE(shortFile.events.isEmpty());
}

TEST(GpoEventFile, SaveReplacesTheWholeFileAndReportsFailure) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath("show.qvt");
    const auto first = GpoEventFile::fromLines({"a", "b", "c", "00:00:00:00", "n", "e1", "e2"});
    ASSERT_TRUE(first.save(path));
    const auto second = GpoEventFile::fromLines({"x", "y", "z", "01:00:00:00", "m"});
    ASSERT_TRUE(second.save(path));
    const auto back = GpoEventFile::load(path);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->lines(), second.lines());

    EXPECT_FALSE(first.save(dir.filePath("missing/folder/show.qvt")));
    EXPECT_FALSE(GpoEventFile::load(dir.filePath("nothing.qvt")));
}
