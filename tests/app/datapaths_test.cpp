// Where the program finds its definition file and keeps its preferences: the order of the
// places searched, an installation's data folder, and the one stable preferences folder.
#include "settings/datapaths.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QTemporaryDir>

namespace {

// Creates the parent folders first, then an empty file.
void touch(const QString& path) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
}

// An installation tree <prefix>/bin, <prefix>/share/rx9panel and a separate working folder.
class DataPaths : public ::testing::Test {
protected:
    // bin and share form a prefix tree as installed; work lies outside it.
    QTemporaryDir root;
    QString bin, share, work;
    void SetUp() override {
        ASSERT_TRUE(root.isValid());
        bin = root.filePath("prefix/bin");
        share = root.filePath("prefix/share/rx9panel");
        work = root.filePath("work");
        for (const QString& d : {bin, share, work})
            ASSERT_TRUE(QDir().mkpath(d));
    }
};

TEST_F(DataPaths, DefinitionFileIsTakenFromTheFirstFolderThatHoldsIt) {
    // Beside the program, then the working folder, then the installed data folder.
    EXPECT_EQ(datapaths::definitionFile(bin, work), QDir(bin).filePath("RX-9.qvf"))
        << "with no file anywhere, the path beside the program (named in the not-found message)";

    // Each file added from here sits in a folder earlier in the search, so the answer moves to it:
    // share, then work, then bin.
    touch(share + "/RX-9.qvf");
    EXPECT_EQ(datapaths::definitionFile(bin, work), share + "/RX-9.qvf");

    touch(work + "/RX-9.qvf");
    EXPECT_EQ(datapaths::definitionFile(bin, work), work + "/RX-9.qvf");

    touch(bin + "/RX-9.qvf");
    EXPECT_EQ(datapaths::definitionFile(bin, work), bin + "/RX-9.qvf");
}

TEST_F(DataPaths, DefinitionFoldersEndWithTheDesktopDataFolders) {
    const QStringList folders = datapaths::definitionFolders(bin, work);
    ASSERT_GE(folders.size(), 3);
    // Only the first three places are fixed; the standard data locations may be several and are
    // only required to be present.
    EXPECT_EQ(folders.mid(0, 3), (QStringList{bin, work, share}));
    for (const QString& f : QStandardPaths::standardLocations(QStandardPaths::AppDataLocation))
        EXPECT_TRUE(folders.contains(f)) << f.toStdString();
}

TEST_F(DataPaths, PreferencesStayInTheWorkingFolderOnlyWhenItHoldsAnIniFile) {
    // Test mode, enabled in main, points AppConfigLocation at a test folder rather than the user's
    // own.
    const QString own = datapaths::preferencesFolder(work);
    EXPECT_EQ(own, QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation));
    EXPECT_NE(own, work);
    EXPECT_TRUE(QDir(own).exists()) << "the folder is created for the first write";
    EXPECT_EQ(datapaths::preferencesFolder(root.filePath("elsewhere")), own)
        << "any working folder without rx-9.ini shares the one place";

    // An rx-9.ini in the working folder makes that folder the preferences folder.
    touch(work + "/rx-9.ini");
    EXPECT_EQ(datapaths::preferencesFolder(work), work);
}

TEST_F(DataPaths, AnotherProgramFindsThePanelsPreferencesWithoutCreatingAny) {
    const QString elsewhere = root.filePath("elsewhere");
    const QString own = datapaths::preferencesFolder(work);
    // The shared folder may hold a file from an earlier test; removing it starts from none.
    QFile::remove(own + "/rx-9.ini");
    // Under another application name the standard locations change, yet the panel's folder is
    // still the one found.
    QCoreApplication::setApplicationName(QStringLiteral("rx9ctl"));
    EXPECT_EQ(datapaths::panelPreferencesFile(elsewhere), QString());
    touch(own + "/rx-9.ini");
    EXPECT_EQ(datapaths::panelPreferencesFile(elsewhere), own + "/rx-9.ini");
    touch(work + "/rx-9.ini");
    EXPECT_EQ(datapaths::panelPreferencesFile(work), work + "/rx-9.ini");
    // Restores the panel's name and removes the file so later tests see the same starting state.
    QCoreApplication::setApplicationName(QStringLiteral("rx9panel"));
    QFile::remove(own + "/rx-9.ini");
    // The lookups created nothing in the folder they were given.
    EXPECT_FALSE(QDir(elsewhere).exists());
}

} // namespace

int main(int argc, char** argv) {
    // Keeps the test's configuration folder apart from the user's own.
    QStandardPaths::setTestModeEnabled(true);
    // The name is set before any test because AppConfigLocation depends on it.
    QCoreApplication::setApplicationName(QStringLiteral("rx9panel"));
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
