// The unit setup file: what it says for a person, its round trip, and the bad files it refuses
// with the line named.
#include "files/definitionfile.h"
#include "files/setupfile.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Tab-separated: item number, caption, a number, then the value names in order from 0. Item 0
// appears again in the advanced section; the first entry is the one used for captions.
const char* const definition = "[Version]\tmenus 2.10\n"
                               "[Norm]\n"
                               "0\tReference\t2\tVideo\tWord Clock\tFrom Source\n"
                               "12\tDisplay Brightness\t5\t1\t2\t3\n"
                               "[Advan]\n"
                               "90\tHidden Extra\t0\tOff\tOn\n"
                               "0\tReference again\t0\tA\tB\n";

// Parsed afresh on each call from the text above.
SetupCaptions captions() {
    DefinitionFile def;
    def.read(definition);
    return SetupCaptions(def);
}

// Items chosen for the cases: 13 has no caption, 90 is only in the advanced section, and 200 with
// 255 lies outside 0-71 at the top of a byte.
SetupFile sample() {
    SetupFile f;
    f.revision = "Core 02.10 Build 00.2A HW 01.00 / Main 01.05 Build 00.13";
    f.definition = "menus 2.10";
    f.date = "2026-12-13T12:00:00";
    f.items = {{0, 2}, {12, 1}, {13, 0}, {90, 1}, {200, 255}};
    return f;
}

} // namespace

TEST(SetupFile, TextShowsHeaderAndOneCommentedLinePerItem) {
    const std::string text = sample().text(captions());
    EXPECT_NE(text.find("format: rx9setup 1\n"), std::string::npos);
    EXPECT_NE(text.find("revision: Core 02.10 Build 00.2A HW 01.00 / Main 01.05 Build 00.13\n"),
              std::string::npos);
    EXPECT_NE(text.find("definition: menus 2.10\n"), std::string::npos);
    EXPECT_NE(text.find("date: 2026-12-13T12:00:00\n"), std::string::npos);
    // Item numbers are padded to three places and the comment starts four spaces after the value.
    EXPECT_NE(text.find("  0 = 2    # Reference: From Source\n"), std::string::npos);
    EXPECT_NE(text.find(" 12 = 1    # Display Brightness: 2\n"), std::string::npos);
    // No menu names item 13; item 90 comes from the advanced section; 200 has no caption.
    EXPECT_NE(text.find(" 13 = 0\n"), std::string::npos);
    EXPECT_NE(text.find(" 90 = 1    # Hidden Extra: On\n"), std::string::npos);
    EXPECT_NE(text.find("200 = 255\n"), std::string::npos);
}

TEST(SetupFile, SavedFileReadsBackTheSame) {
    QTemporaryDir dir;
    const QString path = dir.filePath("unit.rx9setup");
    const SetupFile f = sample();
    QString error;
    ASSERT_TRUE(f.save(path, captions(), &error)) << error.toStdString();
    const auto back = SetupFile::load(path);
    ASSERT_TRUE(back.ok) << back.error;
    EXPECT_EQ(back.file.items, f.items);
    EXPECT_EQ(back.file.revision, f.revision);
    EXPECT_EQ(back.file.definition, f.definition);
    EXPECT_EQ(back.file.date, f.date);
}

TEST(SetupFile, HandEditedFileWithOtherLineEndsAndCommentsIsRead) {
    // CRLF, a lone CR, blank lines, spaces before the format line, no spaces around the equals
    // sign, a trailing comment and a tab before the item all still read.
    const auto r = SetupFile::parse("# my show\r\n\r\n  format: rx9setup 1\r\n"
                                    "5=1\r 7 =  3 # changed by hand\n\t64 = 0\n");
    ASSERT_TRUE(r.ok) << r.error;
    EXPECT_EQ(r.file.items, (std::map<std::uint8_t, std::uint8_t>{{5, 1}, {7, 3}, {64, 0}}));
}

struct BadFile {
    const char* text;
    int line;
    const char* says;
};

class SetupFileBad : public ::testing::TestWithParam<BadFile> {};

TEST_P(SetupFileBad, IsRefusedNamingTheLine) {
    const auto r = SetupFile::parse(GetParam().text);
    EXPECT_FALSE(r.ok);
    // A refused file yields no items at all, not those read before the bad line.
    EXPECT_TRUE(r.file.items.empty());
    EXPECT_EQ(r.line, GetParam().line);
    EXPECT_NE(r.error.find(GetParam().says), std::string::npos) << r.error;
    if (GetParam().line > 0) {
        // rfind from position 0 tests that the error starts with the line prefix.
        EXPECT_EQ(r.error.rfind("line " + std::to_string(GetParam().line) + ": ", 0), 0u)
            << r.error;
    }
}

// A second format line or a repeated item fails at the later line; a file with no format line, or
// with no items, fails as a whole.
INSTANTIATE_TEST_SUITE_P(
    Table, SetupFileBad,
    ::testing::Values(
        BadFile{"0 = 1\n", 1, "not an RX-9 unit setup file"},
        BadFile{"# c\nformat: rx9setup 2\n0 = 1\n", 2, "not an RX-9 unit setup file"},
        BadFile{"format: rx9setup 1\n0 = 1\n1 = x\n", 3, "the value \"x\" of item 1"},
        BadFile{"format: rx9setup 1\n0 = 1\n1 = 256\n", 3, "from 0 to 255"},
        BadFile{"format: rx9setup 1\n256 = 1\n", 2, "item number \"256\""},
        BadFile{"format: rx9setup 1\n-1 = 1\n", 2, "item number \"-1\""},
        BadFile{"format: rx9setup 1\n3 = 1 2\n", 2, "the value \"1 2\""},
        BadFile{"format: rx9setup 1\n3 = \n", 2, "the value \"\""},
        BadFile{"format: rx9setup 1\n3 = 1\n\n3 = 2\n", 4,
                "item 3 is given twice (first on line 2)"},
        BadFile{"format: rx9setup 1\nthree is one\n", 2, "expected \"item = value\""},
        BadFile{"format: rx9setup 1\ncolour: red\n0 = 1\n", 2, "unknown header \"colour\""},
        BadFile{"format: rx9setup 1\n0 = 1\nformat: rx9setup 1\n", 3, "a second format line"},
        BadFile{"format: rx9setup 1\n# nothing\n", 0, "holds no items"},
        BadFile{"", 0, "no format line"}));

TEST(SetupFile, MissingOrHugeFileIsRefused) {
    QTemporaryDir dir;
    auto r = SetupFile::load(dir.filePath("none.rx9setup"));
    EXPECT_FALSE(r.ok);
    EXPECT_NE(r.error.find("cannot be read"), std::string::npos);

    QFile big(dir.filePath("big.rx9setup"));
    ASSERT_TRUE(big.open(QIODevice::WriteOnly));
    big.write("format: rx9setup 1\n");
    // The header plus maxFileSize filler bytes puts the file just over the limit.
    big.write(QByteArray(SetupFile::maxFileSize, '#'));
    big.close();
    r = SetupFile::load(big.fileName());
    EXPECT_FALSE(r.ok);
    EXPECT_NE(r.error.find("too large"), std::string::npos);
}

TEST(SetupFile, ItemsAreZeroToSeventyOneAndEveryItemTheDefinitionNames) {
    // 0 to 71 plus item 90 from the definition; item 0's second entry does not count twice, giving
    // 73 in ascending order.
    const auto items = setupItems(captions());
    ASSERT_EQ(items.size(), 73u);
    EXPECT_EQ(items.front(), 0);
    EXPECT_EQ(items[71], 71);
    EXPECT_EQ(items.back(), 90);
    // Without a definition file: 0-71.
    EXPECT_EQ(setupItems(SetupCaptions()).size(), 72u);
}

TEST(SetupFile, DifferencesListOnlyItemsTheUnitReportsOtherwise) {
    SetupFile f = sample();
    const std::map<std::uint8_t, std::uint8_t> unit{{0, 2}, {12, 4}, {13, 0}, {200, 7}};
    // Item 90 is missing from the unit map and 13 matches, so neither is listed; 12 and 200
    // differ.
    const auto d = setupDifferences(f, unit);
    ASSERT_EQ(d.size(), 2u);
    EXPECT_EQ(d[0].item, 12);
    EXPECT_EQ(d[0].unitValue, 4);
    EXPECT_EQ(d[0].fileValue, 1);
    EXPECT_EQ(d[1].item, 200);
    const SetupCaptions c = captions();
    EXPECT_EQ(describeValue(c, 12, 1), "2");
    EXPECT_EQ(describeValue(c, 0, 1), "Word Clock");
    // A value with no name in the definition, and an item with no caption, fall back to the bare
    // number.
    EXPECT_EQ(describeValue(c, 0, 9), "9");
    EXPECT_EQ(describeItem(c, 12), "12 Display Brightness");
    EXPECT_EQ(describeItem(c, 200), "200");
}
