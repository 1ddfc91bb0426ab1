// The whole-file writer on a full disk, under a file size limit and in a missing folder.
#include "utils/atomicsave.h"
#include "fulldisk.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

namespace {

// A file that cannot be opened reads as a marker, so a vanished file fails the comparison instead
// of matching empty contents.
QByteArray readAll(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("(missing)");
}

// An ASSERT inside a helper ends only the helper, not the test that called it.
void writePlain(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    ASSERT_EQ(f.write(bytes), bytes.size());
}

const QByteArray oldContents = "the old file\nwith two lines\n";
// These 301 bytes are longer than the old contents and past the 100-byte limit used below.
const QByteArray newContents = QByteArray(300, 'n') + '\n';

// The error text keeps its sentinel, so a successful write leaves it alone, and the folder listing
// shows that no temporary file is left behind.
TEST(AtomicSave, ReplacesTheFileAndLeavesNothingElse) {
    QTemporaryDir dir;
    const QString path = dir.filePath("out.txt");
    writePlain(path, oldContents);
    QString error = "untouched";
    EXPECT_TRUE(atomicsave::write(path, newContents, &error));
    EXPECT_EQ(readAll(path), newContents);
    EXPECT_EQ(error, "untouched");
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{"out.txt"});
}

// With the file system filled, the write fails with a reason, and only the filler and the
// untouched original remain.
TEST(AtomicSave, OnAFullFileSystemTheOldFileStaysWhole) {
    SmallTmpfs fs;
    if (!fs.ok()) GTEST_SKIP() << fs.reason();
    const QString path = fs.filePath("out.txt");
    writePlain(path, oldContents);
    ASSERT_TRUE(fs.fill());

    QString error;
    EXPECT_FALSE(atomicsave::write(path, newContents, &error));
    EXPECT_FALSE(error.isEmpty());
    EXPECT_EQ(readAll(path), oldContents);
    EXPECT_EQ(fs.files(), (QStringList{".filler", "out.txt"}));
}

TEST(AtomicSave, AWriteCutShortByAFileSizeLimitLeavesTheOldFileWhole) {
#if defined(RX9_HAS_FILE_SIZE_LIMIT)
    QTemporaryDir dir;
    const QString path = dir.filePath("out.txt");
    writePlain(path, oldContents);
    QString error;
    {
        // The limit lasts for this block only, so the checks after it run with the limit lifted.
        FileSizeLimit limit(100);
        EXPECT_FALSE(atomicsave::write(path, newContents, &error));
    }
    EXPECT_FALSE(error.isEmpty());
    EXPECT_EQ(readAll(path), oldContents);
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{"out.txt"});
#else
    GTEST_SKIP() << "needs a per-process file size limit";
#endif
}

TEST(AtomicSave, AMissingFolderIsAFailureWithAReason) {
    QTemporaryDir dir;
    QString error;
    EXPECT_FALSE(atomicsave::write(dir.filePath("no/such/folder/out.txt"), newContents, &error));
    EXPECT_FALSE(error.isEmpty());
    // The error argument may be left out, and the call still reports failure.
    EXPECT_FALSE(atomicsave::write(dir.filePath("no/such/folder/out.txt"), newContents));
}

} // namespace
