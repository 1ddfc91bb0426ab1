// The preferences store: file layout, lookups, when the file is rewritten, and window positions.
#include "settings/config.h"
#include "fulldisk.h"

#include <gtest/gtest.h>

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

namespace {

// Returns an empty array when the file cannot be opened, so a missing file and an empty one
// compare the same.
QByteArray readAll(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// ASSERT_TRUE in a void helper returns only from this helper, so the calling test goes on after a
// failed write.
void writeAll(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    ASSERT_EQ(f.write(bytes), bytes.size());
}

// The file as its lines, each LF-terminated line one element.
QList<QByteArray> linesOf(const QString& path) {
    // Drops one final LF so that "a\nb\n" gives "a" and "b" rather than a third, empty element;
    // empty lines inside the file stay as empty elements.
    QByteArray all = readAll(path);
    if (all.endsWith('\n')) all.chop(1);
    return all.split('\n');
}

// Starts at 500, 500 with a size of 200 by 100, so a test can see whether the store moved or
// resized it.
class FakeWindow : public WindowPlacement {
public:
    int x = 500, y = 500, w = 200, h = 100;
    int left() const override { return x; }
    int top() const override { return y; }
    int width() const override { return w; }
    int height() const override { return h; }
    void setLeft(int v) override { x = v; }
    void setTop(int v) override { y = v; }
    void setWidth(int v) override { w = v; }
    void setHeight(int v) override { h = v; }
};

class ConfigTest : public ::testing::Test {
protected:
    QTemporaryDir dir;
    QString iniPath() const { return dir.filePath("rx-9.ini"); }
    config fresh() {
        config c(dir.path());
        c.initconfig("rx-9");
        return c;
    }
};

TEST_F(ConfigTest, StoredValuesSurviveARestartInTheDocumentedLayout) {
    config c = fresh();
    // An absent key gives -1 from getint and an empty string from getstring, and leaves cfound
    // false.
    EXPECT_EQ(c.getint("configw_left"), -1);
    EXPECT_FALSE(c.cfound());
    EXPECT_EQ(c.getstring("minport"), QString());

    // A non-ASCII value checks that the file is written and read back as UTF-8.
    const QString port = QString::fromUtf8("Interface \xC2\xB1 Port 1");
    EXPECT_TRUE(c.putstring("minport", port));
    EXPECT_TRUE(c.putconfig("configw_left", 120));
    EXPECT_TRUE(c.putstring("moutport", "12 apples"));

    const QList<QByteArray> lines = linesOf(iniPath());
    // The file holds 128 pairs as 256 lines, key line then value line, in the order the keys were
    // first stored; unused lines are empty.
    ASSERT_EQ(lines.size(), 256);
    EXPECT_EQ(lines[0], "minport");
    EXPECT_EQ(lines[1], port.toUtf8());
    EXPECT_EQ(lines[2], "configw_left");
    EXPECT_EQ(lines[3], "120");
    EXPECT_EQ(lines[4], "moutport");
    // lines[5] holds "12 apples", which is checked after the reload.
    for (int i = 6; i < 256; ++i)
        EXPECT_TRUE(lines[i].isEmpty()) << "line " << i;

    config again = fresh();
    EXPECT_EQ(again.getstring("minport"), port);
    EXPECT_TRUE(again.cfound());
    EXPECT_EQ(again.getint("configw_left"), 120);
    // getint takes the leading number, so "12 apples" reads as 12.
    EXPECT_EQ(again.getint("moutport"), 12);
    // For an absent key findconfig gives the first free pair, here 3 after the three stored ones,
    // while cfound stays false.
    EXPECT_EQ(again.findconfig("kbd_top"), 3);
    EXPECT_FALSE(again.cfound());
}

TEST_F(ConfigTest, ReadsTheFileAsWrittenByHandOrOnAnotherSystem) {
    const struct {
        const char* name;
        QByteArray file;
        QString key, value;
    } cases[] = {
        {"CR LF endings", "minport\r\nPort A\r\nkbd_top\r\n12\r\n", "kbd_top", "12"},
        {"no final line end", "minport\nPort A", "minport", "Port A"},
        {"two CRs before the LF", "minport\r\r\nPort A\r\r\n", "minport", "Port A"},
        {"value that is not a number", "kbd_left\nabc\n", "kbd_left", "abc"},
    };
    for (const auto& tc : cases) {
        SCOPED_TRACE(tc.name);
        writeAll(iniPath(), tc.file);
        config c = fresh();
        EXPECT_EQ(c.getstring(tc.key), tc.value);
        EXPECT_TRUE(c.cfound());
    }
    // The file left by the loop is the last case, so kbd_left holds "abc": getint gives 0 for a
    // found value without a leading number, unlike -1 for an absent key.
    config c = fresh();
    EXPECT_EQ(c.getint("kbd_left"), 0); // found, but no leading number
}

TEST_F(ConfigTest, AnUnchangedValueDoesNotRewriteTheFile) {
    config c = fresh();
    ASSERT_TRUE(c.putstring("minport", "Port A"));
    // writeCount counts rewrites of the file; the first put on a fresh store makes one.
    EXPECT_EQ(c.writeCount(), 1);

    // If the store rewrote the file, this marker would be gone.
    writeAll(iniPath(), "marker\n");
    // Neither call rewrites: the value matches, and a new key with an empty value also counts as
    // unchanged.
    EXPECT_TRUE(c.putstring("minport", "Port A"));
    EXPECT_TRUE(c.putconfig("newkey", QString()));
    EXPECT_EQ(c.writeCount(), 1);
    EXPECT_EQ(readAll(iniPath()), "marker\n");
    // The new key claimed a pair in memory all the same.
    EXPECT_EQ(c.parray()[2], "newkey");
    EXPECT_EQ(c.findconfig("newkey"), 1);
    EXPECT_TRUE(c.cfound());

    // A real change writes the whole table from memory, so the marker is replaced and minport,
    // pair 0, has its value at index 1.
    EXPECT_TRUE(c.putstring("minport", "Port B"));
    EXPECT_EQ(c.writeCount(), 2);
    EXPECT_EQ(linesOf(iniPath()).value(1), "Port B");
}

TEST_F(ConfigTest, ALongFileLoadsItsFirst256LinesAndTheNextSaveCutsIt) {
    QByteArray big;
    for (int i = 0; i < 300; ++i)
        big += "L" + QByteArray::number(i) + "\n";
    writeAll(iniPath(), big);

    config c = fresh();
    // Only the first 256 lines are loaded; L254 sits on a key line, pair 127, so its value is
    // L255.
    EXPECT_EQ(c.parray()[255], "L255");
    EXPECT_EQ(c.getstring("L254"), "L255");
    EXPECT_EQ(c.getstring("L256"), QString()); // beyond the table
    EXPECT_FALSE(c.cfound());

    // L0 is the key of pair 0; the save writes 256 lines only, dropping L256 to L299.
    ASSERT_TRUE(c.putstring("L0", "changed"));
    const QList<QByteArray> lines = linesOf(iniPath());
    ASSERT_EQ(lines.size(), 256);
    EXPECT_EQ(lines[1], "changed");
    EXPECT_EQ(lines[255], "L255");
}

TEST_F(ConfigTest, WindowPositionsAreRestoredBelowTheMenuBar) {
    config c = fresh();
    FakeWindow untouched;
    // Nothing is stored under configw yet, so the window keeps its place.
    c.getwindowpoz(untouched, "configw"); // fresh installation: keep the designed place
    EXPECT_EQ(untouched.x, 500);
    EXPECT_EQ(untouched.y, 500);

    FakeWindow kbd;
    kbd.x = 40;
    kbd.y = 12;
    // Each changed coordinate rewrites the file once, so storing left and top makes two writes,
    // and storing them again unchanged makes none.
    c.putwindowpoz(kbd, "kbd");
    EXPECT_EQ(c.writeCount(), 2);
    EXPECT_EQ(c.getint("kbd_top"), 12); // stored as it was
    c.putwindowpoz(kbd, "kbd");
    EXPECT_EQ(c.writeCount(), 2);

    config again = fresh();
    FakeWindow restored;
    again.getwindowpoz(restored, "kbd");
    EXPECT_EQ(restored.x, 40);
    // A stored top of 12 comes back as 30, below the menu bar, while the left of 40 is kept as
    // stored.
    EXPECT_EQ(restored.y, 30);
    EXPECT_EQ(restored.w, 200); // the size is not part of the position
}

TEST_F(ConfigTest, ValuesTheFileCannotHoldAreRefusedAndChangeNothing) {
    config c = fresh();
    // Fills all 128 pairs, key k holding k + 1000.
    for (int k = 0; k < config::pairCount; ++k)
        ASSERT_TRUE(c.putconfig("key" + QString::number(k), k + 1000));
    // Table, file and write count are kept to compare after each refusal.
    const auto tableBefore = c.parray();
    const QByteArray fileBefore = readAll(iniPath());
    const int writesBefore = c.writeCount();

    const struct {
        const char* name;
        QString key, value;
    } refused[] = {
        {"a 129th key", "key128", "x"},
        {"an empty key", "", "x"},
        {"a line break in the key", "two\nlines", "x"},
        {"a line break in the value", "key5", "a\rb"},
    };
    for (const auto& tc : refused) {
        SCOPED_TRACE(tc.name);
        // Each refusal returns false without touching the table, the file or the count.
        EXPECT_FALSE(c.putstring(tc.key, tc.value));
        EXPECT_EQ(c.parray(), tableBefore);
        EXPECT_EQ(readAll(iniPath()), fileBefore);
        EXPECT_EQ(c.writeCount(), writesBefore);
    }
    EXPECT_EQ(c.findconfig("key128"), -1);
    EXPECT_FALSE(c.cfound());
    // key128 never got a pair, so it reads as absent, while key127 still holds 127 + 1000.
    EXPECT_EQ(c.getint("key128"), -1);
    EXPECT_EQ(c.getint("key127"), 1127);

    // The full table still takes changes to its keys.
    EXPECT_TRUE(c.putconfig("key0", 7));
    EXPECT_EQ(linesOf(iniPath()).value(1), "7");
}

TEST_F(ConfigTest, AFailedWriteLeavesThePreviousFileWhole) {
#if defined(RX9_HAS_FILE_SIZE_LIMIT)
    config c = fresh();
    ASSERT_TRUE(c.putstring("minport", "Port A"));
    const QByteArray before = readAll(iniPath());

    {
        // Within this block FileSizeLimit caps file writes, so saving the 400-character value
        // fails.
        FileSizeLimit limit(100);
        // The put still succeeds in memory and reports true; saveconfig then reports the failed
        // write, and the count stays at the one completed write.
        EXPECT_TRUE(c.putstring("moutport", QString(400, QLatin1Char('x'))));
        EXPECT_FALSE(c.saveconfig());
    }
    EXPECT_EQ(readAll(iniPath()), before);
    EXPECT_EQ(c.writeCount(), 1);
    // Only rx-9.ini remains in the folder, with no leftover file from the failed save.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{"rx-9.ini"});

    // The table kept the value, and the next change writes both.
    ASSERT_TRUE(c.putconfig("kbd_top", 80));
    config again = fresh();
    EXPECT_EQ(again.getstring("moutport"), QString(400, QLatin1Char('x')));
    EXPECT_EQ(again.getint("kbd_top"), 80);
#else
    GTEST_SKIP() << "needs a per-process file size limit";
#endif
}

TEST(ConfigOnAFullDisk, TheSaveFailsAndThePreviousFileStaysWhole) {
    SmallTmpfs fs;
    // Skips with the fixture's reason where no small file system can be made.
    if (!fs.ok()) GTEST_SKIP() << fs.reason();
    config c(fs.folder());
    c.initconfig("rx-9");
    ASSERT_TRUE(c.putstring("minport", "Port A"));
    const QByteArray before = readAll(fs.filePath("rx-9.ini"));
    // fill() takes up the rest of the free space.
    ASSERT_TRUE(fs.fill());

    EXPECT_TRUE(c.putstring("moutport", "Port B"));
    EXPECT_FALSE(c.saveconfig());
    EXPECT_EQ(readAll(fs.filePath("rx-9.ini")), before);
    EXPECT_EQ(c.writeCount(), 1);
    // Only the filler and the old file remain; the failed save leaves no other file behind.
    EXPECT_EQ(fs.files(), (QStringList{".filler", "rx-9.ini"}));
}

} // namespace
