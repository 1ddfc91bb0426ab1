// The MIDI window's monitor toolbar: filters and the preset on both lists with their counts,
// pause with its badge, search with next and previous, folding, the time column, Export… read
// back by readers of the test's own, and the choices kept in rx-9.ini.
#include "exportreaders.h"
#include "midifixture.h"

#include "midiwindow/monitorcontrols.h"
#include "protocol/monitorfilter.h"
#include "settings/config.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDateTime>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

namespace {

using monitor::Direction;
using monitor::Form;
using Bytes = std::vector<std::uint8_t>;

const Bytes fullFrame{0xF0, 0x7F, 0x7F, 0x01, 0x01, 0x21, 0x0A, 0x14, 0x1C, 0xF7};
const Bytes frontPanel{0xF0, 0x7E, 0x7F, 0x2E, 0x0B, 0x20, 0x00, 0xF7};
const Bytes ack{0xF0, 0x7E, 0x7F, 0x7F, 0x00, 0xF7};
const Bytes unitConfig{0xF0, 0x7E, 0x7F, 0x25, 0x00, 0x01, 0xF7};
const Bytes poll{0xF0, 0x7E, 0x7F, 0x0E, 0x02, 0x00, 0x01, 0x00, 0xF7};
const Bytes configRequest{0xF0, 0x7E, 0x7F, 0x15, 0x01, 0x00, 0x00, 0xF7};
const Bytes clock{0xF8};

// The preferences the application gives the window: rx-9.ini through the preferences store.
struct IniPreferences : MidiPreferences {
    explicit IniPreferences(const QString& folder) : store(folder) {
        store.initconfig(QStringLiteral("rx-9"));
    }
    QString getstring(const QString& key) override { return store.getstring(key); }
    void putstring(const QString& key, const QString& value) override {
        store.putstring(key, value);
    }
    config store;
};

class MonitorToolbar : public ::testing::Test {
protected:
    void SetUp() override {
        testApp();
        rig = std::make_unique<LinkedWindow>(prefs, &host);
        w = rig->window.get();
        w->setvisible(true);
        ASSERT_TRUE(dir.isValid());
    }
    const MidiioUi& ui() const { return w->ui(); }
    MonitorControls& controls() { return w->monitorControls(); }
    MonitorList& inList() { return *ui().eListin; }
    MonitorList& outList() { return *ui().eListout; }
    // Entries as the unit model makes them, at ms milliseconds on its clock.
    void received(Form form, const Bytes& b, std::int64_t ms = 0) {
        w->addEntry(monitor::inbound(form, b, ms * 1'000'000));
    }
    void sentOut(const Bytes& b, std::int64_t ms = 0) {
        w->addEntry(monitor::outbound(Form::sent, b, ms * 1'000'000));
    }
    // Both lists with their work done, as after a few frames of the event loop.
    void settle() {
        inList().finishWork();
        outList().finishWork();
        QCoreApplication::processEvents();
    }
    std::vector<std::string> shown(MonitorList& list) {
        std::vector<std::string> out;
        for (std::size_t pos = 0; pos < list.view().size(); ++pos)
            out.push_back(list.rows().text(list.rows().indexOf(list.view().idAt(pos))));
        return out;
    }
    // Fills the lists with a little of everything; the clear first drops the port lines.
    void traffic() {
        w->kclear_Action();
        received(Form::sysex, fullFrame, 1);
        received(Form::sysex, frontPanel, 2);
        received(Form::sysex, ack, 3);
        received(Form::sysex, unitConfig, 4);
        received(Form::sysex, fullFrame, 5);
        sentOut(poll, 1);
        sentOut(configRequest, 2);
        sentOut(poll, 3);
    }
    QByteArray read(const QString& path) {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("(missing)");
    }
    QString exportTo(monitorfile::Scope scope, const QString& name) {
        const QString path = dir.filePath(name);
        dlg.saveAnswers << path;
        controls().exportRows(scope, dir.path());
        return path;
    }

    QTemporaryDir dir;
    DialogRecorder dlg;
    PrefsRecorder prefs;
    HostRecorder host;
    std::unique_ptr<LinkedWindow> rig;
    midiio* w = nullptr;
};

// The preset and the filter menu act on both lists at once, the menu and the preset follow each
// other, and each heading counts what it shows of what it holds.
TEST_F(MonitorToolbar, FiltersActOnBothListsAndTheHeadingsCount) {
    traffic();
    settle();
    EXPECT_EQ(inList().countText(), "5 of 5");
    ui().hidePollsButton->click();
    settle();
    EXPECT_EQ(shown(inList()), (std::vector<std::string>{"parsesysx: F0 7E 7F 25 00 01 F7  unit "
                                                         "config ",
                                                         "parsesysx: F0 7E 7F 7F 00 F7  "}));
    EXPECT_EQ(shown(outList()), (std::vector<std::string>{"Output: Long Data F0 7E 7F 15 01 00 "
                                                          "00 F7 "}));
    EXPECT_EQ(inList().countText(), "2 of 5");
    EXPECT_EQ(outList().countText(), "1 of 3");
    const auto action = [this](monitor::Group g) { return ui().groupActions[int(g)]; };
    EXPECT_FALSE(action(monitor::Group::display)->isChecked());
    EXPECT_FALSE(action(monitor::Group::timeCode)->isChecked());
    EXPECT_TRUE(action(monitor::Group::configuration)->isChecked());

    // Showing the time code again from the menu leaves the preset up.
    action(monitor::Group::timeCode)->trigger();
    action(monitor::Group::configuration)->trigger();
    settle();
    EXPECT_FALSE(ui().hidePollsButton->isChecked());
    EXPECT_EQ(inList().countText(), "3 of 5");
    EXPECT_EQ(outList().countText(), "0 of 3");
    // The directions.
    ui().showOutAction->trigger();
    ui().showAllAction->trigger();
    ui().showInAction->trigger();
    settle();
    EXPECT_EQ(inList().countText(), "0 of 5");
    EXPECT_EQ(outList().countText(), "3 of 3");
    EXPECT_TRUE(controls().filter().hideIn);
    // A row that arrives is counted when it passes and when it does not.
    sentOut(poll, 4);
    received(Form::channel, clock, 6);
    settle();
    EXPECT_EQ(outList().countText(), "4 of 4");
    EXPECT_EQ(inList().countText(), "0 of 6");
}

// While paused the lists stand still and the badge counts what the filters would show; Resume
// brings the lists up to date. Clear empties the lists and the badge.
TEST_F(MonitorToolbar, PauseHoldsTheListsAndTheBadgeCounts) {
    traffic();
    ui().hidePollsButton->click();
    settle();
    const auto before = shown(inList());
    ui().pauseButton->click();
    EXPECT_EQ(ui().pauseButton->text(), "Resume");
    EXPECT_FALSE(ui().waitingBadge->isHidden());
    received(Form::sysex, ack, 10);
    received(Form::sysex, frontPanel, 11); // hidden by the preset
    received(Form::channel, clock, 12);
    sentOut(configRequest, 13);
    settle();
    EXPECT_EQ(shown(inList()), before);
    EXPECT_EQ(outList().view().size(), 1u);
    EXPECT_EQ(ui().waitingBadge->text(), "3 new");
    EXPECT_EQ(inList().countText(), "2 of 8") << "the count is of the rows shown";

    ui().pauseButton->click();
    settle();
    EXPECT_EQ(ui().pauseButton->text(), "Pause");
    EXPECT_TRUE(ui().waitingBadge->isHidden());
    EXPECT_EQ(shown(inList()).front(), "realtime: F8 ");
    EXPECT_EQ(inList().countText(), "4 of 8");
    EXPECT_EQ(outList().countText(), "2 of 4");

    ui().pauseButton->click();
    received(Form::sysex, ack, 14);
    w->kclear_Action();
    settle();
    EXPECT_EQ(ui().waitingBadge->text(), "0 new");
    ui().pauseButton->click();
    received(Form::sysex, ack, 15);
    settle();
    EXPECT_EQ(inList().countText(), "1 of 1");
}

// The search field seeks hex bytes in the filtered view: Enter goes to the newest match, the
// arrows to older and newer ones, round at the ends; a list without matches hands over to the
// other.
TEST_F(MonitorToolbar, SearchGoesBothWaysOverTheFilteredView) {
    traffic();
    received(Form::sysex, unitConfig, 6);
    received(Form::sysex, fullFrame, 7);
    ui().hidePollsButton->click();
    settle();
    ASSERT_EQ(shown(inList()).size(), 3u); // unit config, unit config, ack
    QTest::keyClicks(ui().searchField, "7E 7F");
    QTest::keyClick(ui().searchField, Qt::Key_Return);
    settle();
    ASSERT_EQ(inList().view().matchCount(), 3u);
    EXPECT_EQ(inList().currentMatch(), 0u);
    EXPECT_EQ(ui().matchLabel->text(), "In: 1 of 3, Out: 1");
    ui().searchOlder->click();
    EXPECT_EQ(inList().currentMatch(), 1u);
    ui().searchOlder->click();
    EXPECT_EQ(inList().currentMatch(), 2u);
    ui().searchOlder->click();
    EXPECT_EQ(inList().currentMatch(), 0u) << "round to the newest";
    ui().searchNewer->click();
    EXPECT_EQ(inList().currentMatch(), 2u) << "round to the oldest";
    ui().searchNewer->click();
    EXPECT_EQ(inList().currentMatch(), 1u);
    EXPECT_EQ(ui().matchLabel->text(), "In: 2 of 3, Out: 1");

    // Only the output list holds "15 01": the search moves there.
    ui().searchField->clear();
    QTest::keyClicks(ui().searchField, "15 01");
    controls().applySearch();
    settle();
    EXPECT_EQ(inList().view().matchCount(), 0u);
    EXPECT_TRUE(controls().gotoMatch(true));
    EXPECT_EQ(&controls().activeList(), &outList());
    EXPECT_EQ(outList().currentMatch(), 0u);
    ui().searchField->clear();
    settle();
    EXPECT_EQ(outList().view().matchCount(), 0u);
    EXPECT_EQ(ui().matchLabel->text(), "");
}

// Folding marks a run with its count; the time column shows the unit model's wall clock, the
// time since the first entry listed after Clear, or the gap to the row below.
TEST_F(MonitorToolbar, FoldingAndTheTimeColumn) {
    w->kclear_Action();
    for (const std::int64_t ms : {1000, 1250, 1500})
        received(Form::channel, clock, ms);
    received(Form::sysex, ack, 2040);
    ui().foldBox->click();
    settle();
    ASSERT_EQ(inList().view().size(), 2u);
    EXPECT_EQ(inList().foldMark(0), "");
    EXPECT_EQ(inList().foldMark(1), "\u00D73");
    EXPECT_EQ(inList().countText(), "4 of 4");

    ui().timeBox->setCurrentIndex(1);
    EXPECT_EQ(inList().timeColumn(), MonitorList::TimeColumn::wall);
    EXPECT_EQ(outList().timeColumn(), MonitorList::TimeColumn::wall);
    const qint64 wall = rig->unit->wallMs(1500 * 1'000'000);
    EXPECT_EQ(inList().timeText(1), QDateTime::fromMSecsSinceEpoch(wall).toString("HH:mm:ss.zzz"));
    ui().timeBox->setCurrentIndex(2);
    EXPECT_EQ(inList().timeText(0), "1.040");
    EXPECT_EQ(inList().timeText(1), "0.500") << "a folded row has its last message's time";
    ui().timeBox->setCurrentIndex(3);
    EXPECT_EQ(inList().timeText(0), "+0.540");
    EXPECT_EQ(inList().timeText(1), "");
    ui().timeBox->setCurrentIndex(0);
    EXPECT_EQ(inList().timeText(0), "");
}

// Export… writes the text format as "Save to midiio.txt" does, CSV that a CSV reader reads back
// as the rows shown, and a .syx file of the selected rows' SysEx messages, a folded row's every
// message among them.
TEST_F(MonitorToolbar, ExportsReadBackInEachFormat) {
    traffic();
    received(Form::channel, clock, 6);
    settle();
    w->setLogPath(dir.filePath("midiio.txt"));
    w->PushButton1_Action();
    EXPECT_EQ(read(exportTo(monitorfile::Scope::all, "all.txt")), read(dir.filePath("midiio.txt")));

    ui().hidePollsButton->click();
    settle();
    const auto records = exportreaders::parseCsv(
        read(exportTo(monitorfile::Scope::shown, "shown.CSV")).toStdString());
    ASSERT_TRUE(records);
    ASSERT_EQ(records->size(), 5u);
    const auto field = [&](std::size_t r, std::size_t c) { return (*records)[r][c]; };
    EXPECT_EQ((*records)[0], (exportreaders::Record{"time", "direction", "kind", "bytes", "text"}));
    // By time: the configuration request (2 ms), the ack (3), the unit config (4), the clock (6).
    EXPECT_EQ(field(1, 1), "out");
    EXPECT_EQ(field(1, 2), "configuration");
    EXPECT_EQ(field(1, 3), "F0 7E 7F 15 01 00 00 F7");
    EXPECT_EQ(field(2, 2), "acknowledgement");
    EXPECT_EQ(field(3, 4), "parsesysx: F0 7E 7F 25 00 01 F7  unit config ");
    EXPECT_EQ(field(4, 2), "clock");
    EXPECT_EQ(field(4, 0), QDateTime::fromMSecsSinceEpoch(rig->unit->wallMs(6'000'000))
                               .toString("yyyy-MM-dd HH:mm:ss.zzz")
                               .toStdString());

    // Selected: three acknowledgements folded into one row, and the poll in the output list.
    ui().showAllAction->trigger();
    received(Form::sysex, ack, 7);
    received(Form::sysex, ack, 8);
    ui().foldBox->click();
    settle();
    ASSERT_EQ(inList().foldMark(0), "\u00D72");
    inList().selectRow(0);
    inList().selectRow(4, Qt::ControlModifier); // the first acknowledgement
    outList().selectRow(0);
    const auto messages = exportreaders::splitSyx(
        read(exportTo(monitorfile::Scope::selected, "sel.syx")).toStdString());
    EXPECT_EQ(messages, (std::vector<Bytes>{ack, poll, ack, ack}));
    EXPECT_TRUE(dlg.messages.isEmpty()) << dlg.messages.join('\n').toStdString();
}

TEST_F(MonitorToolbar, ExportSaysWhyItWroteNothing) {
    traffic();
    settle();
    controls().exportRows(monitorfile::Scope::selected, dir.path());
    ASSERT_EQ(dlg.messages.size(), 1);
    EXPECT_TRUE(dlg.messages[0].startsWith("No rows are selected."))
        << dlg.messages[0].toStdString();
    EXPECT_TRUE(dlg.lastTitle.isEmpty()) << "no file dialog";

    // Only clock rows shown: no SysEx to write.
    monitor::Filter onlyClock;
    onlyClock.hiddenKinds =
        static_cast<monitor::KindSet>(monitor::allKinds & ~monitor::kindsOf(monitor::Group::clock));
    controls().setFilter(onlyClock);
    received(Form::channel, clock, 9);
    const QString path = exportTo(monitorfile::Scope::shown, "none.syx");
    ASSERT_EQ(dlg.messages.size(), 2);
    EXPECT_TRUE(dlg.messages[1].contains("no .syx file was written"));
    EXPECT_FALSE(QFile::exists(path));
    EXPECT_EQ(dlg.lastFilter, "Monitor text (*.txt);;CSV (*.csv);;SysEx (*.syx)");

    const QString unwritable = dir.filePath("no/such/folder/x.csv");
    dlg.saveAnswers << unwritable;
    controls().exportRows(monitorfile::Scope::all, dir.path());
    ASSERT_EQ(dlg.messages.size(), 3);
    EXPECT_TRUE(dlg.messages[2].startsWith("The export could not be written to " + unwritable));
}

// The filters, folding and the time column are kept in rx-9.ini and come back in the next run.
TEST_F(MonitorToolbar, ChoicesComeBackFromRx9Ini) {
    IniPreferences ini(dir.path());
    w->usePreferences(ini);
    ui().hidePollsButton->click();
    ui().showOutAction->trigger();
    ui().foldBox->click();
    ui().timeBox->setCurrentIndex(3);
    EXPECT_EQ(ini.store.getstring(MonitorControls::hideKey), "time-code,display,out");

    IniPreferences again(dir.path());
    LinkedWindow next(prefs, &host);
    next.window->usePreferences(again);
    const MidiioUi& u = next.window->ui();
    monitor::Filter expected;
    expected.setGroupHidden(monitor::Group::timeCode, true);
    expected.setGroupHidden(monitor::Group::display, true);
    expected.hideOut = true;
    EXPECT_EQ(next.window->monitorControls().filter(), expected);
    EXPECT_EQ(u.eListout->view().filter(), expected);
    EXPECT_TRUE(u.hidePollsButton->isChecked());
    EXPECT_FALSE(u.showOutAction->isChecked());
    EXPECT_TRUE(u.foldBox->isChecked());
    EXPECT_TRUE(u.eListin->view().fold());
    EXPECT_EQ(u.timeBox->currentIndex(), 3);
    EXPECT_EQ(u.eListin->timeColumn(), MonitorList::TimeColumn::delta);
    // Reading them back wrote nothing.
    EXPECT_EQ(again.store.writeCount(), 0);
}

// A click selects a row, Shift-click a range, Ctrl-click one more; a new filter clears them.
TEST_F(MonitorToolbar, RowsAreSelectedWithTheMouse) {
    traffic();
    settle();
    inList().resize(600, 200);
    QWidget* rows = inList().viewport();
    const int h = inList().fontMetrics().height() + 2;
    const auto at = [h](int line) { return QPoint(20, line * h + h / 2); };
    QTest::mouseClick(rows, Qt::LeftButton, {}, at(1));
    QTest::mouseClick(rows, Qt::LeftButton, Qt::ShiftModifier, at(3));
    QTest::mouseClick(rows, Qt::LeftButton, Qt::ControlModifier, at(0));
    std::vector<bool> selected;
    for (std::size_t pos = 0; pos < inList().view().size(); ++pos)
        selected.push_back(inList().view().selectedAt(pos));
    EXPECT_EQ(selected, (std::vector<bool>{true, true, true, true, false}));
    EXPECT_EQ(&controls().activeList(), &inList());
    ui().hidePollsButton->click();
    settle();
    EXPECT_EQ(inList().view().selectedCount(), 0u);
}

} // namespace
