// The configuration window: scrolling, section keys, value changes, replies and the layout.
#include "configedit/configw.h"
#include "controls/qvkey.h"
#include "controls/qvmenu.h"
#include "dialogrecorder.h"
#include "settings/config.h"
#include "unitrig.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QFile>
#include <QGuiApplication>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>
#include <QWheelEvent>

#include <memory>
#include <vector>

namespace {

// A menu line for item `item` with caption "C<item>" and n choices "v0" ... "v<n-1>".
QString menuLine(int item, int n) {
    // Tab-separated fields: item number, caption, a 0, then the choices. For example, menuLine(3,
    // 2) gives "3\tC3\t0\tv0\tv1".
    QString line = QString::number(item) + "\tC" + QString::number(item) + "\t0";
    for (int i = 0; i < n; ++i)
        line += "\tv" + QString::number(i);
    return line;
}

class ConfigwTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(folder.isValid());
        prefs.initconfig("rx-9");
    }
    // Drops the window before the next test's fixture builds another, so no two windows share the
    // definition folder or the unit.
    void TearDown() override { window.reset(); }

    // Writes the definition file with the given normal and advanced lines and builds the window.
    void open(const QStringList& norm, const QStringList& advan = {}) {
        // A version line, the [Norm] section and, when advanced lines are given, an [Advan]
        // section, all with CRLF line ends. The 1.5 is what the title and the version label show.
        QString text = "[Version]\t1.5\r\n[Norm]\r\n" + norm.join("\r\n") + "\r\n";
        if (!advan.isEmpty()) text += "[Advan]\r\n" + advan.join("\r\n") + "\r\n";
        const QString path = folder.filePath("RX-9.qvf");
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(text.toUtf8());
        f.close();
        // The window reads the definition at construction. The missing-file test shows its message
        // appearing right here.
        window = std::make_unique<Configw>(*rig.unit, prefs, path);
        // As the application wires it: every configuration reply refreshes the window.
        QObject::connect(rig.unit.get(), &UnitModel::configurationChanged, window.get(),
                         &Configw::Updconf);
    }

    void showWindow() {
        window->show();
        // Geometry and mouse presses are only meaningful once the window is exposed.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    }

    // The window always has five menus. Those with no line behind them show an empty caption.
    QStringList shownCaptions() const {
        QStringList c;
        for (int i = 0; i < 5; ++i)
            c << window->mb(i)->caption();
        return c;
    }

    // Presses choice `choice` of menu i, at the centre of its cell.
    void pick(int i, int choice) {
        qvmenu* m = window->mb(i);
        // Recomputes the grid the menu lays its choices out on, from the same sizes and spacings.
        const qvmenu::Grid g =
            qvmenu::gridFor(static_cast<int>(m->array1().size()), m->colmax(), m->width(),
                            m->height(), m->barheight(), m->lrsp(), m->xsp(), m->ysp());
        // Choices run row by row. Choice 5 on a three-column grid is column 2 of row 1.
        const int c = choice % g.columns, r = choice / g.columns;
        // x steps by one cell plus its spacing from the side margin; y starts below the menu's
        // bar. Both then add half a cell to hit the centre.
        const QPoint at(c * (m->xsp() + g.xw) + m->lrsp() + g.xw / 2,
                        m->barheight() + m->lrsp() + r * (m->ysp() + g.yh) + g.yh / 2);
        QTest::mousePress(m, Qt::LeftButton, {}, at);
        QTest::mouseRelease(m, Qt::LeftButton, {}, at);
    }

    UnitRig rig;
    DialogRecorder dialogRecorder;
    QTemporaryDir folder;
    // prefs is built from folder's path, so folder must be declared before it.
    config prefs{folder.path()};
    std::unique_ptr<Configw> window;
};

// What one value change sends: the first message carries the item and its value at bytes 5 and 6,
// and the second is fixed.
std::vector<UnitRig::Bytes> setItem(std::uint8_t item, std::uint8_t value) {
    return {{0xF0, 0x7E, 0x7F, 0x05, 0x02, item, value, 0x00, 0xF7},
            {0xF0, 0x7E, 0x7F, 0x07, 0x00, 0xF7}};
}

TEST_F(ConfigwTest, OpensOnTheNormalSectionWithTheVersionInTitleAndLabel) {
    open({menuLine(1, 3), menuLine(2, 3)}, {menuLine(40, 2)});
    EXPECT_EQ(window->windowTitle(), "Unit Setup         1.5");
    EXPECT_EQ(window->Lversion()->text(), "1.5");
    // The window opens on the normal section with its key lit. The advanced section key stays
    // hidden until item 13 is turned on.
    EXPECT_EQ(window->sumode(), 0);
    EXPECT_TRUE(window->qvk(0)->lit());
    EXPECT_FALSE(window->qvk(1)->lit());
    EXPECT_TRUE(window->qvk(1)->isHidden());
    EXPECT_FALSE(window->updmenu());
    EXPECT_EQ(shownCaptions(), QStringList({"C1", "C2", "", "", ""}));
    EXPECT_TRUE(rig.sent().empty());
}

TEST_F(ConfigwTest, ScrollMaximumAndShownLines) {
    // Seven lines: maximum 2, each value shows the five lines from it.
    QStringList seven;
    for (int i = 0; i < 7; ++i)
        seven << menuLine(20 + i, 3);
    open(seven);
    // Seven lines over five menus: the scroll maximum is 7 − 5 = 2.
    EXPECT_EQ(window->ScrollBar1()->maximum(), 2);
    window->ScrollBar1()->setValue(2);
    EXPECT_EQ(shownCaptions(), QStringList({"C22", "C23", "C24", "C25", "C26"}));
    window->ScrollBar1()->setValue(0);
    EXPECT_EQ(shownCaptions(), QStringList({"C20", "C21", "C22", "C23", "C24"}));
    window->ScrollBar1()->setValue(5); // clamped by the scroll bar
    EXPECT_EQ(window->ScrollBar1()->value(), 2);

    // Three lines: maximum 0, three filled menus above two empty ones.
    window.reset();
    open({menuLine(1, 3), menuLine(2, 4), menuLine(3, 5)});
    EXPECT_EQ(window->ScrollBar1()->maximum(), 0);
    EXPECT_EQ(shownCaptions(), QStringList({"C1", "C2", "C3", "", ""}));
    EXPECT_EQ(window->mb(2)->array1().size(), 5);
    EXPECT_TRUE(window->mb(3)->array1().isEmpty());
    EXPECT_TRUE(window->mb(4)->array1().isEmpty());
}

TEST_F(ConfigwTest, MouseWheelMovesTheScrollBarOneLineANotch) {
    QStringList seven;
    for (int i = 0; i < 7; ++i)
        seven << menuLine(20 + i, 3);
    open(seven);
    showWindow();
    const auto wheel = [&](int angle) {
        const QPointF at(100, 60);
        QWheelEvent e(at, window->mapToGlobal(at), QPoint(), QPoint(0, angle), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(window.get(), &e);
    };
    // One notch is 120 units and moves one line. Two −60 half-notches add up to one line, and −360
    // stops at the maximum of 2.
    wheel(-120); // towards the user: down the list
    EXPECT_EQ(window->ScrollBar1()->value(), 1);
    EXPECT_EQ(window->mb(0)->caption(), "C21");
    wheel(-60);
    EXPECT_EQ(window->ScrollBar1()->value(), 1);
    wheel(-60);
    EXPECT_EQ(window->ScrollBar1()->value(), 2);
    wheel(-360);
    EXPECT_EQ(window->ScrollBar1()->value(), 2);
    wheel(240);
    EXPECT_EQ(window->ScrollBar1()->value(), 0);
    EXPECT_EQ(window->mb(0)->caption(), "C20");
}

TEST_F(ConfigwTest, SectionKeysSwitchListsAndResetTheScroll) {
    QStringList norm, advan;
    for (int i = 0; i < 7; ++i)
        norm << menuLine(20 + i, 3);
    for (int i = 0; i < 9; ++i)
        advan << menuLine(40 + i, 2);
    open(norm, advan);
    showWindow();
    // Scrolled first so that the switch can be seen to reset the scroll.
    window->ScrollBar1()->setValue(2);

    window->qvk(1)->show(); // as the Advanced key would
    QTest::mouseClick(window->qvk(1), Qt::LeftButton);
    EXPECT_EQ(window->sumode(), 1);
    EXPECT_EQ(window->ScrollBar1()->value(), 0);
    // Nine advanced lines give a maximum of 9 − 5 = 4.
    EXPECT_EQ(window->ScrollBar1()->maximum(), 4);
    EXPECT_TRUE(window->qvk(1)->lit());
    EXPECT_FALSE(window->qvk(0)->lit());
    EXPECT_EQ(shownCaptions(), QStringList({"C40", "C41", "C42", "C43", "C44"}));

    window->ScrollBar1()->setValue(3);
    QTest::mouseClick(window->qvk(0), Qt::LeftButton);
    EXPECT_EQ(window->sumode(), 0);
    EXPECT_EQ(window->ScrollBar1()->value(), 0);
    EXPECT_EQ(window->ScrollBar1()->maximum(), 2);
    EXPECT_TRUE(window->qvk(0)->lit());
    EXPECT_EQ(shownCaptions(), QStringList({"C20", "C21", "C22", "C23", "C24"}));
    EXPECT_TRUE(rig.sent().empty());
}

TEST_F(ConfigwTest, PickingAnItemStoresAndSendsIt) {
    open({menuLine(5, 3), menuLine(20, 4)});
    showWindow();
    pick(1, 2);
    EXPECT_EQ(rig.unit->configItem(20), 2);
    // Item 20 goes out as 0x14 with the chosen index 2 as its value.
    EXPECT_EQ(rig.sent(), setItem(0x14, 0x02));
    EXPECT_EQ(window->mb(1)->itemindex(), 2);

    // The lit item again: nothing stored, nothing sent.
    rig.clearSent();
    pick(1, 2);
    EXPECT_TRUE(rig.sent().empty());

    // A menu lights the unit's value when it is refilled: item 5 is reported as 1.
    rig.feed({0xF0, 0x7E, 0x7F, 0x25, 0x02, 0x05, 0x01, 0x00, 0xF7});
    EXPECT_EQ(window->mb(0)->itemindex(), 1);
    EXPECT_EQ(window->mb(1)->itemindex(), 2);
}

TEST_F(ConfigwTest, NothingIsStoredOrSentWhileTheMenusAreRefilled) {
    open({menuLine(5, 3), menuLine(6, 3)});
    // Try a value change from inside the refill, where the menus ask for their values.
    qvmenu* m = window->mb(1);
    bool sawRefill = false;
    // Menuwrite asks each menu for its value through this callback. The callback tries to set item
    // 30 from inside the refill, while updmenu is true.
    m->setGetvalue([&](std::uint8_t item) {
        sawRefill = window->updmenu();
        window->setvalue(30, 7);
        return window->getvalue(item);
    });
    window->Menuwrite();
    EXPECT_TRUE(sawRefill);
    EXPECT_EQ(rig.unit->configItem(30), 0);
    EXPECT_TRUE(rig.sent().empty());

    // Once the refill ends the guard is clear, and the same call stores and sends.
    EXPECT_FALSE(window->updmenu());
    window->setvalue(30, 7);
    EXPECT_EQ(rig.unit->configItem(30), 7);
    EXPECT_EQ(rig.sent(), setItem(30, 7));
}

TEST_F(ConfigwTest, OpeningForEditingAsksForItemsZeroToSeventyOneOnTheNormalSection) {
    QStringList advan;
    for (int i = 0; i < 7; ++i)
        advan << menuLine(40 + i, 2);
    open({menuLine(1, 2)}, advan);
    // Starts from the advanced section, scrolled down, to show that opening for editing undoes
    // both.
    window->setSumode(1);
    window->updlit();
    window->ScrollBar1()->setValue(2);
    window->openForEditing();
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(window->sumode(), 0);
    EXPECT_EQ(window->ScrollBar1()->value(), 0);
    EXPECT_EQ(shownCaptions(), QStringList({"C1", "", "", "", ""}));
    std::vector<UnitRig::Bytes> expected;
    // Nine requests starting at 0, 8, …, 64, one per block of eight items. 64 + 8 covers items up
    // to 71.
    for (std::uint8_t s = 0; s <= 64; s += 8)
        expected.push_back({0xF0, 0x7E, 0x7F, 0x15, 0x01, s, 0x00, 0xF7});
    EXPECT_EQ(rig.sent(), expected);
}

TEST_F(ConfigwTest, ConfigurationReplyFollowsItemThirteen) {
    open({menuLine(9, 3), menuLine(13, 2)});
    // Unit configuration from index 8: items 8-14 = 0 2 0 0 0 v 0.
    const auto reply = [&](std::uint8_t v) {
        rig.feed({0xF0, 0x7E, 0x7F, 0x25, 0x08, 0x08, 0x00, 0x02, 0x00, 0x00, 0x00, v, 0x00, 0x00,
                  0x00, 0xF7});
    };
    reply(1);
    EXPECT_EQ(rig.unit->configItem(13), 1);
    // Item 13 set to 1 by the unit lights the advanced key and reveals the advanced section key,
    // just as clicking it would.
    EXPECT_TRUE(window->kadvanced()->lit());
    EXPECT_FALSE(window->qvk(1)->isHidden());
    EXPECT_EQ(window->mb(0)->itemindex(), 2);
    EXPECT_EQ(window->mb(1)->itemindex(), 1);

    reply(0);
    EXPECT_FALSE(window->kadvanced()->lit());
    EXPECT_TRUE(window->qvk(1)->isHidden());
    EXPECT_EQ(window->mb(1)->itemindex(), 0);
    // Replies only refresh the window; they never send anything back.
    EXPECT_TRUE(rig.sent().empty());
}

TEST_F(ConfigwTest, AdvancedKeyTogglesItemThirteenAndTheSectionKey) {
    open({menuLine(1, 2)}, {menuLine(40, 2)});
    showWindow();
    QTest::mouseClick(window->kadvanced(), Qt::LeftButton);
    EXPECT_TRUE(window->kadvanced()->lit());
    EXPECT_TRUE(window->qvk(1)->isVisible());
    EXPECT_EQ(rig.unit->configItem(13), 1);
    EXPECT_EQ(rig.sent(), setItem(13, 1));

    // Turning it off while the advanced section is shown keeps that section on screen.
    QTest::mouseClick(window->qvk(1), Qt::LeftButton);
    rig.clearSent();
    QTest::mouseClick(window->kadvanced(), Qt::LeftButton);
    EXPECT_FALSE(window->qvk(1)->isVisible());
    EXPECT_EQ(rig.unit->configItem(13), 0);
    EXPECT_EQ(rig.sent(), setItem(13, 0));
    EXPECT_EQ(window->sumode(), 1);
    EXPECT_EQ(window->mb(0)->caption(), "C40");
}

struct ResizeCase {
    const char* name;
    // The index of the menu given ten choices so that it takes two rows.
    int twoRowMenu; // -1: all menus one row
    std::vector<int> tops;
    std::vector<int> heights;
    friend void PrintTo(const ResizeCase& c, std::ostream* os) { *os << c.name; }
};

class ConfigwResize : public ConfigwTest, public ::testing::WithParamInterface<ResizeCase> {};

TEST_P(ConfigwResize, MenusShareTheHeightByRows) {
    const ResizeCase& c = GetParam();
    QStringList lines;
    for (int i = 0; i < 5; ++i)
        lines << menuLine(i, i == c.twoRowMenu ? 10 : 4);
    open(lines);
    showWindow();
    for (int i = 0; i < 5; ++i) {
        SCOPED_TRACE(i);
        const QRect g = window->mb(i)->geometry();
        // Every menu shares the same left edge and width; only the vertical split differs.
        EXPECT_EQ(g.left(), 6);
        EXPECT_EQ(g.width(), 791);
        EXPECT_EQ(g.top(), c.tops[static_cast<std::size_t>(i)]);
        EXPECT_EQ(g.height(), c.heights[static_cast<std::size_t>(i)]);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Layouts, ConfigwResize,
    ::testing::Values(ResizeCase{"FiveOneRow", -1, {36, 123, 210, 297, 384}, {81, 81, 81, 81, 81}},
                      // unit = 339 / 6 = 56
                      ResizeCase{
                          "SecondTwoRows", 1, {36, 112, 244, 320, 396}, {70, 126, 70, 70, 70}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ConfigwTest, WideningWidensTheMenusOnly) {
    open({menuLine(1, 3), menuLine(2, 12)});
    showWindow();
    std::vector<QRect> before;
    for (int i = 0; i < 5; ++i)
        before.push_back(window->mb(i)->geometry());
    // The menus must gain exactly the 100 px added to the width, so they are expected to start 100
    // px narrower.
    window->resize(970, 524);
    QApplication::processEvents();
    for (int i = 0; i < 5; ++i) {
        SCOPED_TRACE(i);
        const QRect g = window->mb(i)->geometry();
        const QRect& b = before[static_cast<std::size_t>(i)];
        EXPECT_EQ(g.width(), b.width() + 100);
        EXPECT_EQ(g.height(), b.height());
        EXPECT_EQ(g.topLeft(), b.topLeft());
    }
    // The scroll bar and the OK button move to follow the right edge; the advanced key keeps its
    // place.
    EXPECT_EQ(window->ScrollBar1()->geometry(), QRect(941, 12, 16, 480));
    EXPECT_EQ(window->BevelButton1()->geometry(), QRect(862, 483, 60, 22));
    EXPECT_EQ(window->kadvanced()->geometry(), QRect(514, 481, 210, 24));

    // Taller: the scroll bar, OK and the label follow the bottom; the menus keep their heights.
    window->resize(970, 624);
    QApplication::processEvents();
    // 100 px taller: the scroll bar grows by 100, and the OK button moves down by 100.
    EXPECT_EQ(window->ScrollBar1()->geometry(), QRect(941, 12, 16, 580));
    EXPECT_EQ(window->BevelButton1()->geometry(), QRect(862, 583, 60, 22));
    EXPECT_EQ(window->Lversion()->geometry(), QRect(8, 585, 381, 20));
    EXPECT_EQ(window->mb(4)->geometry().height(), before[4].height());
}

TEST_F(ConfigwTest, OkOnlyHidesTheWindow) {
    open({menuLine(1, 2)});
    showWindow();
    QTest::mouseClick(window->BevelButton1(), Qt::LeftButton);
    EXPECT_FALSE(window->isVisible());
    EXPECT_TRUE(rig.sent().empty());
}

TEST_F(ConfigwTest, UnitSetupButtonSitsFreeInTheBottomRowWithItsThreeCommands) {
    open({menuLine(1, 2)});
    showWindow();
    const QRect key = window->setupKey()->geometry();
    // The setup key sits between the version label and the advanced key in the bottom row.
    EXPECT_EQ(key, QRect(398, 483, 108, 22));
    for (const QWidget* w : std::initializer_list<const QWidget*>{
             window->Lversion(), window->kadvanced(), window->BevelButton1(), window->mb(4)})
        EXPECT_FALSE(key.intersects(w->geometry())) << w->metaObject()->className();
    ASSERT_NE(window->setupKey()->menu(), nullptr);
    QStringList captions;
    for (const QAction* a : window->setupKey()->menu()->actions())
        captions << a->text();
    EXPECT_EQ(captions,
              (QStringList{"Save Unit Setup…", "Load Unit Setup…", "Compare With Unit…"}));
    // The third command is the window's own compare action, so code holding that action reaches
    // the same menu entry.
    EXPECT_EQ(window->setupKey()->menu()->actions().value(2), window->compareSetupAction());
}

TEST_F(ConfigwTest, MovedWindowIsKeptBelowTheScreenTopAndStored) {
    open({menuLine(1, 2)});
    showWindow();
    const QRect avail = QGuiApplication::screens().first()->availableGeometry();
    // availableGeometry was taken from the first screen, so only a single screen makes the
    // clamping expectations hold.
    ASSERT_EQ(QGuiApplication::screens().size(), 1);
    // Moved 50 px above the usable area: the window is pulled back to its top, and the clamped
    // position is what gets stored.
    window->move(avail.left() + 40, avail.top() - 50);
    QApplication::processEvents();
    EXPECT_EQ(window->pos().y(), avail.top());
    EXPECT_EQ(prefs.getint("configw_top"), avail.top());
    EXPECT_EQ(prefs.getint("configw_left"), avail.left() + 40);

    window->move(avail.left() + 70, avail.top() + 90);
    QApplication::processEvents();
    EXPECT_EQ(prefs.getint("configw_left"), avail.left() + 70);
    EXPECT_EQ(prefs.getint("configw_top"), avail.top() + 90);

    // The next window opens where this one was left.
    window.reset();
    open({menuLine(1, 2)});
    // The new window reads the stored left and top from prefs.
    EXPECT_EQ(window->pos(), QPoint(avail.left() + 70, avail.top() + 90));
}

TEST_F(ConfigwTest, MissingDefinitionFileGivesEmptyMenus) {
    window = std::make_unique<Configw>(*rig.unit, prefs, folder.filePath("RX-9.qvf"));
    // The dialog recorder captures the message the window raises for a missing file.
    EXPECT_EQ(dialogRecorder.messages, QStringList{"RX-9.qvf Not Found"});
    EXPECT_EQ(window->ScrollBar1()->maximum(), 0);
    EXPECT_EQ(shownCaptions(), QStringList({"", "", "", "", ""}));
    // The label keeps its default text when no version line was read.
    EXPECT_EQ(window->Lversion()->text(), "LVersion");
    showWindow();
    // Even without a definition, the advanced key still stores and sends item 13.
    QTest::mouseClick(window->kadvanced(), Qt::LeftButton);
    EXPECT_EQ(rig.sent(), setItem(13, 1));
}

} // namespace

int main(int argc, char** argv) {
    // Widgets need a full QApplication, built before any test and kept for the whole run.
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
