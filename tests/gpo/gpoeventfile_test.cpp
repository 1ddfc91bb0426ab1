// Line splitting, the line roles of the GPO event file, its atomic writing, and the messages a
// hand-edited file makes.
#include "files/gpoeventfile.h"
#include "files/gpofilemessages.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

// CR LF, a lone CR and LF each end a line. A final line ending adds no empty line, but an empty
// line between two endings is kept. Bytes are read as UTF-8.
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

// The first three lines are the configuration, the fourth the locate time, the fifth the names,
// and the rest events. format() writes them back with a newline after each.
TEST(GpoEventFile, LinesTakeTheirRolesInOrder) {
    const auto full =
        GpoEventFile::fromLines({"c1", "c2", "c3", "00:01:02:03", "names", "e1", "e2"});
    EXPECT_EQ(full.config, QStringList({"c1", "c2", "c3"}));
    EXPECT_EQ(full.locate, "00:01:02:03");
    EXPECT_EQ(full.names, "names");
    EXPECT_EQ(full.events, QStringList({"e1", "e2"}));
    EXPECT_EQ(full.format(), "c1\nc2\nc3\n00:01:02:03\nnames\ne1\ne2\n");

    // With fewer lines, the later roles are absent: locate and names are empty optionals, and
    // events an empty list.
    const auto shortFile = GpoEventFile::fromLines({"c1", "c2"});
    EXPECT_EQ(shortFile.config.size(), 2);
    EXPECT_FALSE(shortFile.locate);
    EXPECT_FALSE(shortFile.names);
    EXPECT_TRUE(shortFile.events.isEmpty());
}

// The second, shorter save must leave nothing of the first: reading back gives exactly the second
// file's lines, with no trailing e1 or e2.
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

    // Saving into a folder that does not exist reports failure, and loading a missing file gives
    // nothing.
    EXPECT_FALSE(first.save(dir.filePath("missing/folder/show.qvt")));
    EXPECT_FALSE(GpoEventFile::load(dir.filePath("nothing.qvt")));
}

// What text editors do to a file (trailing blanks and tabs dropped, CR LF, a lower-case mark)
// still reads as the file the editor wrote, and makes the same bytes.
TEST(GpoEventFile, AHandEditedFileMakesTheEditorsMessages) {
    // The first line mixes an empty cell and a lower-case x, the second has no cells, and the
    // locate line has spaces around it. Every line ends in CR LF.
    const auto file = GpoEventFile::parse("pulse/latch\tCheck for Latch\tX\t\tx\r\n"
                                          "Clear On Stop\r\n"
                                          "GPI Mask\tCheck to disable\t \t \t \t \t \t \tX\r\n"
                                          " 00:01:02:03 \r\n"
                                          "Kick\tSnare\r\n"
                                          "01:00:05:12\tCue\tX\t \tX\r\n");
    const auto m = gpomsg::fileMessages(file);
    ASSERT_TRUE(m.problem.isEmpty()) << m.problem.toStdString();
    // The first byte, 0x05, comes from X marks in the first and third output cells (1 + 4). Clear
    // On Stop has none (0x00), and GPI Mask marks the seventh (0x40). The fourth byte, 0x01,
    // matches the one event line, and the locate digits follow without colons.
    EXPECT_EQ(m.config, gpomsg::Bytes({0x05, 0x00, 0x40, 0x01, '0', '0', '0', '1', '0', '2', '0', '3'}));
    ASSERT_EQ(m.events.size(), 1u);
    // After a leading 0x00 come the event's timecode digits, then its mask 0x05 from the X marks
    // in the first and third cells. The names line adds no bytes.
    EXPECT_EQ(m.events[0], gpomsg::Bytes({0x00, '0', '1', '0', '0', '0', '5', '1', '2', 0x05}));
}
