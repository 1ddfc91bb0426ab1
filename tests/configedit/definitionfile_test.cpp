// The configuration-definition file: line kinds, sections, line ends, menu lines, and the
// definition file shipped beside the program.
#include "files/definitionfile.h"
#include "controls/qvmenu.h"

#include <gtest/gtest.h>

#include <QApplication>

#include <cctype>
#include <fstream>
#include <iterator>
#include <map>
#include <random>
#include <set>

namespace fs = std::filesystem;
using Lines = std::vector<std::string>;

namespace {

// A test name made of the case's description.
template <typename Case> std::string caseName(const ::testing::TestParamInfo<Case>& info) {
    // Builds a gtest parameter name by turning every character that is not a letter or digit into
    // an underscore, so "an empty file" becomes "an_empty_file". The cast to unsigned char keeps
    // isalnum defined for bytes above 127. Two descriptions that differ only in punctuation would
    // map to the same name.
    std::string name;
    for (const char* p = info.param.name; *p; ++p)
        name += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
    return name;
}

// Gives each test its own scratch folder under the system temp directory and deletes it, with
// everything in it, when the object goes out of scope.
class TempFolder {
public:
    TempFolder() {
        std::random_device rd;
        // Two random_device draws make the folder name unlikely to clash with another test or run
        // sharing the temp directory.
        path_ =
            fs::temp_directory_path() / ("rx9def-" + std::to_string(rd()) + std::to_string(rd()));
        fs::create_directories(path_);
    }
    ~TempFolder() {
        std::error_code ec;
        fs::remove_all(path_, ec);
    }
    fs::path write(const std::string& contents) const {
        // Every write uses the same file name, so a second write to one folder replaces the first
        // file.
        const fs::path p = path_ / DefinitionFile::fileName;
        // Binary mode keeps CR and CR LF line ends exactly as the case spells them. The temporary
        // stream closes at the end of this statement, so the file is complete before its path is
        // returned.
        std::ofstream(p, std::ios::binary | std::ios::trunc) << contents;
        return p;
    }
    const fs::path& path() const { return path_; }

private:
    fs::path path_;
};

std::string readFile(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// One reader case: the file text, whether a version line is expected and its text, the lines
// expected in each section, and how many non-blank lines the reader should report as dropped.
struct ReaderCase {
    const char* name;
    std::string file;
    bool hasVersion;
    std::string version;
    Lines norm, advan;
    int dropped;
};

// In the first case "[Version]\t2.10" yields version "2.10" and the one line after [End] is the
// single dropped line. In the trailing-blanks case "[Norm]  " is no longer a Norm header, so B
// after it is dropped, giving a count of 1.
const ReaderCase readerCases[] = {
    {"version, both sections, lines after [End] dropped",
     "[Version]\t2.10\n[Norm]\n1\tSource\t0\tA\tB\n2\tRate\t0\tC\n[Advan]\n7\tOutput\t3\tOff\n"
     "[End]\n8\tLost\t0\tX\n",
     true,
     "2.10",
     {"1\tSource\t0\tA\tB", "2\tRate\t0\tC"},
     {"7\tOutput\t3\tOff"},
     1},
    {"version line without a tab", "[Version]\n[Norm]\nA\n", true, "", {"A"}, {}, 0},
    {"version text keeps its blanks and leaves the section open",
     "[Norm]\nA\n[version]\t rev B \nB\n",
     true,
     " rev B ",
     {"A", "B"},
     {},
     0},
    {"no version line", "[Norm]\nA\n", false, "", {"A"}, {}, 0},
    {"header words ignore letter case",
     "[norm]\nA\n[ADVAN]\nB\n[eNd]\nC\n",
     false,
     "",
     {"A"},
     {"B"},
     1},
    {"trailing blanks without a tab make an unknown header that closes the section",
     "[Norm]\nA\n[Norm]  \nB\n",
     false,
     "",
     {"A"},
     {},
     1},
    {"blanks before the tab of a header are removed",
     "[Advan]  \tnotes\nA\n",
     false,
     "",
     {},
     {"A"},
     0},
    {"a blank before [ makes a menu line", "[Norm]\n [Advan]\n", false, "", {" [Advan]"}, {}, 0},
    {"menu lines before any section are dropped", "A\nB\n[Advan]\nC\n", false, "", {}, {"C"}, 2},
    {"an unknown header drops lines up to the next section",
     "[Norm]\nA\n[Extra]\nB\n[Norm]\nC\n",
     false,
     "",
     {"A", "C"},
     {},
     1},
    {"sections repeat and append in file order",
     "[Advan]\nA\n[Norm]\nB\n[Advan]\nC\n",
     false,
     "",
     {"B"},
     {"A", "C"},
     0},
    {"blank lines are skipped everywhere", "\n   \n[Norm]\n\n  \nA\n\n", false, "", {"A"}, {}, 0},
    {"menu lines are kept exactly as read",
     "[Norm]\n  7\tOutput \t3\tOff\tOn  \n",
     false,
     "",
     {"  7\tOutput \t3\tOff\tOn  "},
     {},
     0},
    {"CR, LF and CR LF line ends, and no end on the last line",
     "[Version]\tv\r[Norm]\r\nA\rB\nC\r\n\r\n\rD",
     true,
     "v",
     {"A", "B", "C", "D"},
     {},
     0},
    {"UTF-8 captions, with a byte-order mark in front",
     "\xEF\xBB\xBF[Norm]\n1\tQuelle \xC3\xA9\t0\t\xC2\xB1"
     "5\n",
     false,
     "",
     {"1\tQuelle \xC3\xA9\t0\t\xC2\xB1"
      "5"},
     {},
     0},
    {"a byte-order mark in front of any line is not part of it (files joined into one)",
     "[Norm]\n1\tA\t0\tX\n\xEF\xBB\xBF\xEF\xBB\xBF"
     "56\tB\t0\tY\n\xEF\xBB\xBF[Advan]\n\xEF\xBB\xBF\n2\tC\n",
     false,
     "",
     {"1\tA\t0\tX", "56\tB\t0\tY"},
     {"2\tC"},
     0},
    {"an empty file", "", false, "", {}, {}, 0},
};

// Lets gtest print a failing case by its description alone instead of dumping the struct's bytes.
void PrintTo(const ReaderCase& c, std::ostream* os) {
    *os << '"' << c.name << '"';
}

class ReaderTest : public ::testing::TestWithParam<ReaderCase> {};

TEST_P(ReaderTest, SortsLinesIntoTheirSections) {
    const ReaderCase& c = GetParam();
    TempFolder folder;
    DefinitionFile def;
    ASSERT_EQ(def.load(folder.write(c.file)), DefinitionFile::Status::loaded);
    EXPECT_EQ(def.hasVersion(), c.hasVersion);
    EXPECT_EQ(def.version(), c.version);
    EXPECT_EQ(def.normmenuarray(), c.norm);
    EXPECT_EQ(def.advanmenuarray(), c.advan);
    EXPECT_EQ(def.droppedLines(), c.dropped);
}

INSTANTIATE_TEST_SUITE_P(Files, ReaderTest, ::testing::ValuesIn(readerCases), caseName<ReaderCase>);

TEST(DefinitionFileErrors, AMissingFileIsReportedByNameAndLeavesNothingBehind) {
    TempFolder folder;
    DefinitionFile def;
    // A good load comes first so the failing loads below prove that a failed load clears what the
    // object held before.
    ASSERT_EQ(def.load(folder.write("[Version]\t1\n[Norm]\nA\n[Advan]\nB\n")),
              DefinitionFile::Status::loaded);

    fs::remove(folder.path() / DefinitionFile::fileName);
    const fs::path path = folder.path() / DefinitionFile::fileName;
    // Loading a path that no longer exists must report notFound and leave both sections empty with
    // no version.
    const auto status = def.load(path);
    EXPECT_EQ(status, DefinitionFile::Status::notFound);
    // The message names the file only, not the temp folder in the path.
    EXPECT_EQ(DefinitionFile::message(status, path), "RX-9.qvf Not Found");
    EXPECT_TRUE(def.normmenuarray().empty());
    EXPECT_TRUE(def.advanmenuarray().empty());
    EXPECT_FALSE(def.hasVersion());

    // A folder now sits at the file's path. It exists but cannot be read as a file, which must
    // give unreadable rather than notFound.
    fs::create_directory(path);
    const auto dirStatus = def.load(path);
    EXPECT_EQ(dirStatus, DefinitionFile::Status::unreadable);
    EXPECT_EQ(DefinitionFile::message(dirStatus, path), "RX-9.qvf could not be read");
    EXPECT_EQ(DefinitionFile::message(DefinitionFile::Status::loaded, path), "");
}

// The menus read their lines with qvmenu::setmenu, the one parser the program has; the widget
// needs an application.
QApplication& menuApp() {
    // argc and argv are static because QApplication needs them valid for its whole life. The
    // application is made once, on the first call, and never destroyed, so later calls share it.
    static int argc = 1;
    static char name[] = "configdef_test";
    static char* argv[] = {name, nullptr};
    static QApplication* app = new QApplication(argc, argv);
    return *app;
}

// What a menu made of one line holds.
struct MenuOfLine {
    int offset = 0;
    std::string caption;
    std::vector<std::string> items;
    int rowcount = 1;
};

MenuOfLine menuOf(const std::string& line) {
    menuApp();
    qvmenu menu;
    menu.setmenu(QString::fromStdString(line));
    MenuOfLine m;
    m.offset = menu.offset();
    m.caption = menu.caption().toStdString();
    for (const QString& item : menu.array1())
        m.items.push_back(item.toStdString());
    m.rowcount = menu.rowcount();
    return m;
}

// The shipped file, as it lies beside the program in the build tree.
TEST(ShippedDefinitionFile, LoadsWithNoDroppedLinesAndOneMenuPerItem) {
    const fs::path shipped = RX9_SHIPPED_DEFINITION_FILE;
    DefinitionFile def;
    ASSERT_EQ(def.load(shipped), DefinitionFile::Status::loaded) << shipped;
    // The relative path is resolved against the working folder, so the tests expect a
    // byte-identical copy of the shipped file there. A missing copy reads as empty and fails this
    // check.
    EXPECT_EQ(readFile(DefinitionFile::fileName), readFile(shipped))
        << "the copy in the tests' working folder differs";
    EXPECT_EQ(def.droppedLines(), 0);
    EXPECT_TRUE(def.hasVersion());
    EXPECT_FALSE(def.version().empty());

    // Counted apart from the reader: every line that is neither blank nor a header is a menu.
    std::ifstream in(shipped);
    // Counts menu lines with a rule of its own: any line holding a character other than a blank
    // and not starting with '[' is a menu line. So " [Advan]" counts as a menu, as the reader
    // treats it.
    std::size_t menuLines = 0;
    for (std::string line; std::getline(in, line);)
        if (line.find_first_not_of(' ') != std::string::npos && line[0] != '[') ++menuLines;
    // Together with zero dropped lines, equal counts mean every menu line landed in one of the two
    // sections.
    EXPECT_EQ(def.normmenuarray().size() + def.advanmenuarray().size(), menuLines);

    std::set<int> seen;
    std::map<int, MenuOfLine> normal;
    int twoRow = 0;
    // Parses one line with qvmenu as the program would and checks its offset, caption and choices;
    // SCOPED_TRACE puts the offending line in each failure.
    auto check = [&](const std::string& line, bool isNormal) {
        SCOPED_TRACE(line);
        const MenuOfLine m = menuOf(line);
        // Offsets 0 to 71 are 72 values. Leaving out 13 gives the 71 the size check below demands,
        // so with the uniqueness check every other offset in the range appears exactly once.
        EXPECT_TRUE(m.offset >= 0 && m.offset <= 71);
        EXPECT_NE(m.offset, 13) << "item 13 belongs to the Advanced key";
        EXPECT_TRUE(seen.insert(m.offset).second) << "item " << m.offset << " twice";
        EXPECT_FALSE(m.caption.empty());
        EXPECT_GE(m.items.size(), 2u);
        for (const auto& item : m.items)
            EXPECT_FALSE(item.empty());
        if (m.rowcount == 2) ++twoRow;
        if (isNormal) normal[m.offset] = m;
    };
    for (const auto& line : def.normmenuarray())
        check(line, true);
    for (const auto& line : def.advanmenuarray())
        check(line, false);
    EXPECT_EQ(seen.size(), 71u) << "items 0 to 71 except 13";
    EXPECT_GE(twoRow, 3);

    // The items the main window decodes are in the normal section, one choice per value it
    // knows: reference 0-2, source 0-5, frame rate 0-3, selected source 0-5, display 0-3.
    const struct {
        int item;
        std::size_t values;
    } decoded[] = {{0, 3}, {1, 6}, {2, 4}, {11, 6}, {15, 4}};
    for (const auto& d : decoded) {
        // ASSERT ends the test if the item is missing; otherwise normal[d.item] on the next line
        // would insert an empty menu and compare against it.
        ASSERT_TRUE(normal.count(d.item)) << "item " << d.item;
        EXPECT_EQ(normal[d.item].items.size(), d.values) << "item " << d.item;
    }
}

} // namespace
