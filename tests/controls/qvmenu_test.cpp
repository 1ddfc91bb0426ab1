// The menu grid: filling from a definition line, grid shape, hit tests, line breaking,
// alignment, the justify message and repaints.
#include "controls/qvmenu.h"
#include "controltest.h"
#include "dialogrecorder.h"

#include <QSignalSpy>

namespace {

class QvmenuTest : public ControlTest {};

// Offset 12, caption "Reference", a third field of 0, then three choices.
const QString referenceLine = "12\tReference\t0\tVideo\tWord Clock\tInternal";

TEST_F(QvmenuTest, SetmenuFillsFromADefinitionLineAndAsksForTheCurrentChoice) {
    struct Case {
        const char* what;
        QString line;
        int offset;
        QString caption;
        QStringList choices;
        int askedWith;
    };
    // Offsets read as whole numbers, but the current value is asked with the low byte, so 300 asks
    // with 300 & 0xFF = 44. A non-numeric offset reads as 0. Choices start at the fourth field.
    // Blanks around fields are trimmed when there are several, but a single choice and a caption
    // that ends the line are kept as written.
    const Case cases[] = {
        {"reference", referenceLine, 12, "Reference", {"Video", "Word Clock", "Internal"}, 12},
        {"blanks around fields", " 7 \t Level \t3\tLow \t High", 7, "Level", {"Low", "High"}, 7},
        {"empty line", "", 0, "", {}, 0},
        {"offset beyond a byte", "300\tBig\t0\tA", 300, "Big", {"A"}, 300 & 0xFF},
        {"non-numeric offset", "x\tName\t0\tA\tB", 0, "Name", {"A", "B"}, 0},
        // Only blanks are trimmed: a tab is a field boundary, never a blank.
        {"adjacent tabs give an empty item that keeps its value",
         "7\tOutput\t3\tOff\t\tHigh",
         7,
         "Output",
         {"Off", "", "High"},
         7},
        {"a trailing tab ends the last item", "5\tX\t0\tA\t\t", 5, "X", {"A", ""}, 5},
        {"a single item is taken unchanged", "1\tSource\t0\t Solo ", 1, "Source", {" Solo "}, 1},
        {"fewer than four fields give no items", "7\tOutput\t3", 7, "Output", {}, 7},
        {"a caption that ends the line is kept unchanged", "7\t Output ", 7, " Output ", {}, 7},
        {"a number alone keeps its leading blanks but reads as one", "  7", 7, "", {}, 7},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        qvmenu menu;
        // A leftover item proves setmenu replaces earlier choices instead of appending to them.
        menu.Add2array("left over");
        std::vector<int> asked;
        // The callback records each offset asked for and answers 2. The current choice becomes 2
        // in every case, even where the menu has fewer than three choices.
        menu.setGetvalue([&](std::uint8_t offset) {
            asked.push_back(offset);
            return std::uint8_t{2};
        });
        menu.setmenu(c.line);
        EXPECT_EQ(menu.offset(), c.offset);
        EXPECT_EQ(menu.caption(), c.caption);
        EXPECT_EQ(menu.array1(), c.choices);
        EXPECT_EQ(asked, std::vector<int>{c.askedWith});
        EXPECT_EQ(menu.itemindex(), 2);
    }
    // Without a callback, setmenu puts the current choice back to 0, even after setItemIndex(3).
    qvmenu unheld;
    unheld.setItemIndex(3);
    unheld.setmenu(referenceLine);
    EXPECT_EQ(unheld.itemindex(), 0);
}

TEST_F(QvmenuTest, TenOrMoreChoicesTakeTwoRows) {
    // n -> colmax, rowcount
    const int expected[][3] = {{1, 0, 1},  {2, 0, 1},  {3, 0, 1}, {4, 0, 1}, {5, 0, 1},
                               {6, 0, 1},  {7, 0, 1},  {8, 0, 1}, {9, 0, 1}, {10, 6, 2},
                               {11, 6, 2}, {12, 7, 2}, {13, 7, 2}};
    // Up to nine choices fit in one row with colmax 0. Ten and eleven give colmax 6 and two rows;
    // twelve and thirteen give colmax 7.
    for (const auto& e : expected) {
        SCOPED_TRACE(e[0]);
        EXPECT_EQ(qvmenu::colmaxFor(e[0]), e[1]);
        EXPECT_EQ(qvmenu::rowcountFor(e[0]), e[2]);
        QString line = "1\tN\t0";
        for (int i = 0; i < e[0]; ++i)
            line += "\tc" + QString::number(i);
        qvmenu menu;
        menu.setmenu(line);
        EXPECT_EQ(menu.colmax(), e[1]);
        EXPECT_EQ(menu.rowcount(), e[2]);
        // The static helpers must agree with the menu built from the same line, so the grid for
        // that count has the same number of rows.
        const auto g = qvmenu::gridFor(e[0], e[1], 400, 160, 20, 6, 12, 12);
        EXPECT_EQ(g.rows, e[2]);
    }
    // Ten choices: six cells in the first row, four in the second.
    const auto g = qvmenu::gridFor(10, 6, 330, 160, 20, 6, 12, 12);
    EXPECT_EQ(g.columns, 6);
    EXPECT_EQ(g.xw, 43);
    EXPECT_EQ(g.yh, 58);
}

TEST_F(QvmenuTest, HitTestOnCellsGapsMarginsAndCaptionBar) {
    struct Case {
        const char* what;
        int n, colmax, w, h, mx, my, choice;
    };
    // Three cells in 300 x 70: 88 x 38 each at x 6, 106, 206, y 26.
    // Eleven cells in 330 x 160: 43 x 58 at x 6 + 55c, rows at y 26 and 96.
    const Case cases[] = {
        {"first cell", 3, 0, 300, 70, 50, 40, 0},
        {"second cell", 3, 0, 300, 70, 150, 40, 1},
        {"third cell", 3, 0, 300, 70, 250, 60, 2},
        {"gap between cells", 3, 0, 300, 70, 100, 40, -1},
        {"right edge of a cell", 3, 0, 300, 70, 94, 40, -1},
        {"left margin", 3, 0, 300, 70, 3, 40, -1},
        {"caption bar", 3, 0, 300, 70, 50, 10, -1},
        {"bottom margin", 3, 0, 300, 70, 50, 68, -1},
        {"two rows, first row last cell", 11, 6, 330, 160, 300, 50, 5},
        {"two rows, second row first cell", 11, 6, 330, 160, 20, 120, 6},
        {"two rows, second row last choice", 11, 6, 330, 160, 250, 120, 10},
        {"two rows, empty half of the second row", 11, 6, 330, 160, 300, 120, -1},
        {"two rows, gap between rows", 11, 6, 330, 160, 20, 89, -1},
        {"no choices", 0, 0, 300, 70, 50, 40, -1},
    };
    // With three cells the first spans x 6 to 93, so x 94 and 100 miss it and fall before the
    // second at 106; y 10 is above the cells at 26 and y 68 below their end at 64. With eleven
    // choices the second row holds only five, so x 300 in column 5 hits nothing there. y 89 lies
    // between the first row's end at 84 and the second at 96.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const auto g = qvmenu::gridFor(c.n, c.colmax, c.w, c.h, 20, 6, 12, 12);
        EXPECT_EQ(qvmenu::hitChoice(c.mx, c.my, c.n, c.colmax, g.xw, g.yh, 20, 6, 12, 12),
                  c.choice);
    }
    // Spacing that gives the search nothing to step over ends at once instead of looping.
    EXPECT_EQ(qvmenu::hitChoice(50, 40, 0, 0, 0, 0, 20, 6, 0, 0), -1);
    // A negative cell width here, and a negative gap on the next line, fall under the same rule as
    // zero spacing.
    EXPECT_EQ(qvmenu::hitChoice(50, 40, 3, 0, -5, 38, 20, 6, 12, 12), -1);
    EXPECT_EQ(qvmenu::hitChoice(50, 40, 3, 0, 10, 38, 20, 6, -10, 12), -1);
}

TEST_F(QvmenuTest, PressChoosesACellAndReportsOffsetAndChoice) {
    qvmenu menu;
    menu.resize(300, 70);
    // The callback answers 0, so the first choice starts as current.
    menu.setGetvalue([](std::uint8_t) { return std::uint8_t{0}; });
    menu.setmenu(referenceLine);
    showAndSettle(menu);
    QSignalSpy spy(&menu, &qvmenu::setvalue);
    // x 250 lies in the third cell, so setvalue carries offset 12 and choice 2.
    QTest::mouseClick(&menu, Qt::LeftButton, {}, QPoint(250, 40));
    ASSERT_EQ(spy.count(), 1);
    EXPECT_EQ(spy.at(0).at(0).value<std::uint8_t>(), 12);
    EXPECT_EQ(spy.at(0).at(1).value<std::uint8_t>(), 2);
    EXPECT_EQ(menu.itemindex(), 2);
    // The current choice, a gap and the caption bar raise nothing.
    for (const QPoint p : {QPoint(250, 40), QPoint(100, 40), QPoint(50, 10)})
        QTest::mouseClick(&menu, Qt::LeftButton, {}, p);
    EXPECT_EQ(spy.count(), 1);
    EXPECT_EQ(menu.itemindex(), 2);
    // The current choice's cell is drawn in the lit colour.
    const QImage img = grabbed(menu);
    // (210, 30) lies inside the third cell, now current; (10, 30) lies inside the first, drawn in
    // the unlit colour.
    EXPECT_EQ(pixel(img, 210, 30), QColor(197, 255, 197));
    EXPECT_EQ(pixel(img, 10, 30), QColor(213, 213, 213));
}

TEST_F(QvmenuTest, PressOnTheEmptyHalfRowIsIgnored) {
    qvmenu menu;
    menu.resize(330, 160);
    QString line = "5\tRate\t0";
    for (int i = 0; i < 11; ++i)
        line += "\tr" + QString::number(i);
    menu.setmenu(line);
    showAndSettle(menu);
    QSignalSpy spy(&menu, &qvmenu::setvalue);
    // x 300 in the second row is past its five cells; x 250 is the eleventh choice, index 10.
    QTest::mouseClick(&menu, Qt::LeftButton, {}, QPoint(300, 120));
    EXPECT_EQ(spy.count(), 0);
    QTest::mouseClick(&menu, Qt::LeftButton, {}, QPoint(250, 120));
    ASSERT_EQ(spy.count(), 1);
    EXPECT_EQ(spy.at(0).at(1).value<std::uint8_t>(), 10);
}

TEST_F(QvmenuTest, CellTextsBreakIntoUpToThreeLines) {
    // Ten pixels per character in cells 60 wide: up to 5 characters fit on a line.
    const auto width = [](const QString& s) { return static_cast<int>(s.size()) * 10; };
    using P = std::vector<std::pair<QString, int>>;
    struct Case {
        QString text;
        P pieces;
    };
    // One piece has dy 0, two pieces sit at -7 and 7, and three at -14, 0 and 14. A backslash
    // forces a break and a blank may be used for one. A word wider than the cell is never cut, so
    // "Wordclockonly" goes whole into the last piece after an empty one.
    const Case cases[] = {
        {"Video", {{"Video", 0}}},
        {"Word Clock", {{"Word", -7}, {"Clock", 7}}},
        {"a\\b", {{"a", -7}, {"b", 7}}},
        {"Wordclockonly", {{"", -7}, {"Wordclockonly", 7}}},
        {"A very long", {{"A", -14}, {"very", 0}, {"long", 14}}},
        {"Line\\+4 dBu", {{"Line", -14}, {"+4", 0}, {"dBu", 14}}},
        // A rest too wide for one line is split again even without a blank to split at.
        {"Word Clockonly", {{"Word", -14}, {"", 0}, {"Clockonly", 14}}},
        {"a\\Wordclockonly", {{"a", -14}, {"", 0}, {"Wordclockonly", 14}}},
        {"", {{"", 0}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        P got;
        for (const auto& piece : qvmenu::breakLines(c.text, 60, width))
            got.emplace_back(piece.text, piece.dy);
        EXPECT_EQ(got, c.pieces);
    }
}

TEST_F(QvmenuTest, AlignedX) {
    struct Case {
        int x, w, sw, a, expected;
    };
    // The two centred cases agree with x + (w - sw) / 2 in integer division: 5 + 51 / 2 = 30, and
    // 0 + (-51) / 2 = -25 for text wider than the cell. Alignments outside 0 to 2 leave x as it
    // is.
    const Case cases[] = {{5, 100, 40, 0, 15}, {5, 101, 50, 1, 30}, {0, 50, 101, 1, -25},
                          {5, 100, 40, 2, 50}, {5, 100, 40, 3, 5},  {5, 100, 40, -1, 5}};
    for (const auto& c : cases)
        EXPECT_EQ(qvmenu::alignedX(c.x, c.w, c.sw, c.a), c.expected);
}

TEST_F(QvmenuTest, SetjustifyAboveTwoShowsTheMessageAndKeepsTheAlignment) {
    DialogRecorder dialogs;
    qvmenu menu;
    // 5 is out of range: the message is shown once and the alignment stays 0, while 2 is taken
    // twice with no message.
    menu.Setjustify(5);
    EXPECT_EQ(menu.justify(), 0);
    menu.Setjustify(2);
    EXPECT_EQ(menu.justify(), 2);
    menu.Setjustify(2);
    EXPECT_EQ(dialogs.messages, QStringList{"0=Left, 1=center, 2=right"});
}

TEST_F(QvmenuTest, OpenForcesColoursThenLetsTheHolderChangeThem) {
    QWidget holder;
    holder.resize(400, 200);
    auto* menu = new qvmenu(&holder);
    menu->setGeometry(10, 10, 300, 70);
    // These colours are set before showing. The open handling overwrites them, so at xopen the
    // frame is (127, 127, 127) and the lit colour ends as (197, 255, 197).
    menu->setfcolor(QColor(0, 0, 255));
    menu->setLitColor(QColor(255, 0, 0));
    QColor frameAtXopen;
    int xopens = 0;
    QObject::connect(menu, &qvmenu::xopen, &holder, [&] {
        ++xopens;
        frameAtXopen = menu->fcolor();
        menu->Setjustify(1);
    });
    showAndSettle(holder);
    // Hiding and showing again must not raise xopen a second time, so the alignment set in the
    // handler stays.
    holder.hide();
    holder.show();
    QCoreApplication::processEvents();
    EXPECT_EQ(xopens, 1);
    EXPECT_EQ(frameAtXopen, QColor(127, 127, 127));
    EXPECT_EQ(menu->litcolor(), QColor(197, 255, 197));
    EXPECT_EQ(menu->justify(), 1);
}

TEST_F(QvmenuTest, ClrmenuEmptiesTheMenu) {
    qvmenu menu;
    QString line = "5\tRate\t0";
    for (int i = 0; i < 11; ++i)
        line += "\tr" + QString::number(i);
    menu.setmenu(line);
    // Eleven choices gave colmax 6 and two rows; clearing returns them to 0 and 1.
    menu.Clrmenu();
    EXPECT_TRUE(menu.array1().isEmpty());
    EXPECT_EQ(menu.caption(), "");
    EXPECT_EQ(menu.colmax(), 0);
    EXPECT_EQ(menu.rowcount(), 1);
}

TEST_F(QvmenuTest, RepaintsOnlyOnChange) {
    struct Case {
        const char* what;
        std::function<void(qvmenu&)> op;
        bool repaints;
    };
    // A fresh menu aligns left with a (127, 127, 127) frame. Without a callback its current choice
    // is the first cell, which (50, 40) hits, while (150, 40) hits the second.
    const Case cases[] = {
        {"Setjustify to the current value", [](qvmenu& m) { m.Setjustify(0); }, false},
        {"Setjustify to a new value", [](qvmenu& m) { m.Setjustify(1); }, true},
        {"Setcaption with the caption", [](qvmenu& m) { m.Setcaption("Reference"); }, false},
        {"Setcaption with new text", [](qvmenu& m) { m.Setcaption("Source"); }, true},
        {"setfcolor with the frame colour", [](qvmenu& m) { m.setfcolor(QColor(127, 127, 127)); },
         false},
        {"press on the current choice",
         [](qvmenu& m) { QTest::mouseClick(&m, Qt::LeftButton, {}, QPoint(50, 40)); }, false},
        {"press on another choice",
         [](qvmenu& m) { QTest::mouseClick(&m, Qt::LeftButton, {}, QPoint(150, 40)); }, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        qvmenu menu;
        menu.resize(300, 70);
        menu.setmenu(referenceLine);
        const int paints = paintsCausedBy(menu, [&] { c.op(menu); });
        EXPECT_EQ(paints > 0, c.repaints) << paints << " paints";
    }
}

} // namespace
