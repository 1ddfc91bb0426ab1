// The MIDI monitor window and the display poll, with the unit model on the in-memory service.
#include "midifixture.h"

#include "fulldisk.h"

#include "controls/qvkey.h"
#include "midiwindow/monitorlist.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// Fixture for the monitor tests: it builds the window, link and unit model on the in-memory
// service, gives that service one source and one destination, refreshes so the link takes them up,
// and points the log at a temporary folder; tests feed the source and read what destination 0
// received through svc.
class MidiMonitor : public ::testing::Test {
protected:
    // testApp must run first, since the window's widgets need the QApplication object. The source
    // and destination must be added before Refreshmidi, or the link would find no ports and sent()
    // would stay empty.
    void SetUp() override {
        testApp();
        rig = std::make_unique<LinkedWindow>(prefs, &host);
        // Not null here: the two-argument constructor always builds an InProcessMidiService, so
        // the dynamic_cast in LinkedWindow succeeds.
        svc = rig->svc;
        w = rig->window.get();
        svc->addSource({"U", "in", ""});
        svc->addDestination({"U", "out", ""});
        w->link().Refreshmidi();
        ASSERT_TRUE(dir.isValid());
        // Saving and logLines both use this same file name inside dir, so saved logs never leave
        // the temporary folder.
        w->setLogPath(dir.filePath("midiio.txt"));
    }
    const MidiioUi& ui() const { return w->ui(); }
    UnitModel& unit() { return *rig->unit; }
    // Returns a copy of every message destination 0 received, oldest first, one inner vector per
    // message; this is what the poll and sender tests compare whole.
    std::vector<std::vector<std::uint8_t>> sent() const { return svc->destination(0).received; }
    // Blocks from the unit, decoded before feed returns.
    void feed(std::initializer_list<std::vector<std::uint8_t>> blocks) {
        for (const auto& b : blocks)
            ASSERT_TRUE(svc->feed(0, b));
        // Received blocks reach the parser only on the event loop's turn, so without this the
        // checks that follow feed would see nothing decoded yet.
        QCoreApplication::processEvents();
    }
    // The eight quarter frames of one position at 25 frames per second.
    void position(int h, int mi, int s, int f) {
        // Piece p carries one nibble, sent as data byte p*16 + nibble, which is at most 7*16+15 =
        // 127 and so always a valid data byte. For position(1, 2, 3, 8) the eight bytes are 08 10
        // 23 30 42 50 61 72. The last piece holds hours bit 4 in bit 0 and rate code 1 in bits
        // 1–2.
        const int nibbles[8] = {f & 0x0F,  f >> 4,  s & 0x0F, s >> 4,
                                mi & 0x0F, mi >> 4, h & 0x0F, ((h >> 4) & 1) | (1 << 1)};
        for (int p = 0; p < 8; ++p)
            ASSERT_TRUE(svc->feed(0, {0xF1, static_cast<std::uint8_t>(p * 16 + nibbles[p])}));
        QCoreApplication::processEvents();
    }
    // Texts of the capture cells in index order, compared by the tests against 24 cells of "00"
    // after a clear.
    QStringList cells() const {
        QStringList out;
        for (const QLabel* c : ui().mtcstr)
            out << c->text();
        return out;
    }
    // Builds an entry showing exactly text, so rows can be added to a list without going through
    // the service.
    static monitor::Entry line(monitor::Direction side, const char* text) {
        return monitor::portLine(side, text, 0);
    }
    // The split leaves a final empty string after the last newline, which is why expected logs end
    // in "". A file that cannot be opened gives "(missing)" instead of an empty list.
    QStringList logLines() const {
        QFile f(dir.filePath("midiio.txt"));
        if (!f.open(QIODevice::ReadOnly)) return {"(missing)"};
        return QString::fromUtf8(f.readAll()).split('\n');
    }
    // Sets the text field and then runs the send action directly, as a press of the send key
    // would.
    void sendText(const QString& text) {
        ui().midistring->setText(text);
        w->sendmidi_Action();
    }

    // Members are destroyed in reverse order, so rig goes before host and prefs; the link holds a
    // reference to prefs and a pointer to host, so both must outlive it.
    QTemporaryDir dir;
    // Tests read every dialog text the window shows from dlg.messages.
    DialogRecorder dlg;
    PrefsRecorder prefs;
    HostRecorder host;
    InProcessMidiService* svc = nullptr;
    std::unique_ptr<LinkedWindow> rig;
    midiio* w = nullptr;
};

using Bytes = std::vector<std::vector<std::uint8_t>>;
// The timer cycle sends poll on its first and third ticks and config0 and config8 on its second
// and fourth.
const std::vector<std::uint8_t> poll{0xF0, 0x7E, 0x7F, 0x0E, 0x02, 0x00, 0x01, 0x00, 0xF7};
const std::vector<std::uint8_t> config0{0xF0, 0x7E, 0x7F, 0x15, 0x01, 0x00, 0x00, 0xF7};
const std::vector<std::uint8_t> config8{0xF0, 0x7E, 0x7F, 0x15, 0x01, 0x08, 0x00, 0xF7};

// Saving writes this heading before the input rows and outHeading before the output rows, even
// when a list is empty.
const char* inHeading = "***************** Midi In ***********************";
const char* outHeading = "***************** Midi Out ***********************";

TEST_F(MidiMonitor, PollCycleSendsFourStepsThenStartsAgain) {
    // Five ticks run the four-step cycle once and then start it again, so the fifth message is
    // poll once more.
    for (int i = 0; i < 5; ++i)
        w->link().t1_Action();
    EXPECT_EQ(sent(), (Bytes{poll, config0, poll, config8, poll}));
    EXPECT_EQ(w->link().t1().interval(), 1000);
    EXPECT_TRUE(w->link().t1().isActive());
}

TEST_F(MidiMonitor, PollPausesAndResumesWhereItStopped) {
    w->link().t1_Action();
    w->link().t1_Action();
    // Each of the next three ticks is held back by one condition in turn (gpo, fupdate, and the
    // display-update box turned off), and none of them sends or advances the cycle.
    host.gpo = true;
    w->link().t1_Action();
    host.gpo = false;
    w->link().fupdate = true;
    w->link().t1_Action();
    w->link().fupdate = false;
    const_cast<QCheckBox*>(ui().displayupd)->setChecked(false);
    w->link().t1_Action();
    const_cast<QCheckBox*>(ui().displayupd)->setChecked(true);
    ASSERT_EQ(sent().size(), 2u);
    // After the two held ticks the cycle resumes at its third step, sending poll then config8,
    // rather than starting over at poll, config0.
    w->link().t1_Action();
    w->link().t1_Action();
    EXPECT_EQ(sent(), (Bytes{poll, config0, poll, config8}));
}

TEST_F(MidiMonitor, ClearResetsErrorsAndCellsButKeepsTheAckCount) {
    const std::vector<std::uint8_t> ack{0xF0, 0x7E, 0x7F, 0x7F, 0x00, 0xF7};
    // Three acknowledgements are counted, and F8 is a real-time byte the unit model only lists.
    feed({ack, ack, ack, {0xF8}});
    ui().mtccapture->setChecked(true);
    // The first position sets the expectation (a sequence, a frame and a second error); the
    // same one again is a frame error.
    position(1, 10, 20, 8);
    position(1, 10, 20, 8);
    // The first position sets one sequence, one frame and one second error; repeating it adds a
    // frame error, hence 1, 2 and 1.
    EXPECT_EQ(ui().errpnt->text(), "1");
    EXPECT_EQ(ui().errfrm->text(), "2");
    EXPECT_EQ(ui().errsec->text(), "1");
    EXPECT_EQ(ui().ackcount->text(), "3");
    // With capture on and all pieces chosen, the 16 quarter frames fill cells 0 to 15, so cell 15
    // holds the second position's piece-7 byte.
    EXPECT_EQ(ui().mtcstr[15]->text(), "72");

    w->kclear_Action();
    EXPECT_EQ(ui().errfrm->text(), "0");
    EXPECT_EQ(ui().errsec->text(), "0");
    EXPECT_EQ(ui().errpnt->text(), "0");
    EXPECT_EQ(unit().frameErrors() + unit().secondErrors() + unit().sequenceErrors(), 0);
    EXPECT_EQ(ui().ackcount->text(), "3");
    EXPECT_EQ(unit().acknowledgements(), 3);
    EXPECT_EQ(cells(), QStringList(24, "00"));
    EXPECT_EQ(ui().eListin->rowCount(), 0u);
    EXPECT_EQ(ui().eListout->rowCount(), 0u);
}

TEST_F(MidiMonitor, OutputRowsAreWrittenOnlyWhileShown) {
    // Clears the port rows first, so the output list starts empty and only rows made while shown
    // remain.
    w->kclear_Action();
    unit().sendMessage(ByteBuffer{0xF0, 0x7E, 0x7F, 0x1E, 0x00, 0xF7});
    EXPECT_EQ(ui().eListout->rowCount(), 0u);
    w->togvisible();
    EXPECT_TRUE(w->fvisible());
    unit().sendMessage(ByteBuffer{0xF0, 0x7E, 0x7F, 0x1F, 0x00, 0xF7});
    w->khide_Action();
    EXPECT_FALSE(w->fvisible());
    EXPECT_FALSE(w->isVisible());
    unit().sendMessage(ByteBuffer{0xF0, 0x7E, 0x7F, 0x11, 0x00, 0xF7});
    w->togvisible();
    // Showing the window opens nothing: the link opened the ports before.
    EXPECT_EQ(rowsOf(*ui().eListout),
              (std::vector<std::string>{"Output: Long Data F0 7E 7F 1F 00 F7 "}));
    // All three messages reached the destination, shown or hidden; visibility affects only the
    // listing.
    EXPECT_EQ(sent().size(), 3u);
    EXPECT_EQ(host.midiok.back(), true);
}

TEST_F(MidiMonitor, SavingWritesBothListsNewestFirstAndReplacesTheFile) {
    w->kclear_Action();
    // With both lists empty the log holds just the two headings.
    w->PushButton1_Action();
    EXPECT_EQ(logLines(), (QStringList{inHeading, outHeading, ""}));

    w->addEntry(line(monitor::Direction::in, "first in"));
    w->addEntry(line(monitor::Direction::in, "second in"));
    w->addEntry(line(monitor::Direction::out, "out"));
    w->PushButton1_Action();
    // Saving twice gives the same content as saving once: the file is replaced, not appended to.
    w->PushButton1_Action();
    EXPECT_EQ(logLines(), (QStringList{inHeading, "second in", "first in", outHeading, "out", ""}));
    EXPECT_TRUE(dlg.messages.isEmpty());
}

TEST_F(MidiMonitor, UnwritableLogFileGetsAMessage) {
    // The folder does not exist, so the file cannot be created and exactly one message names the
    // path.
    w->setLogPath(dir.filePath("no/such/folder/midiio.txt"));
    w->PushButton1_Action();
    ASSERT_EQ(dlg.messages.size(), 1);
    EXPECT_TRUE(dlg.messages[0].startsWith("The MIDI log could not be written to "));
}

// A full disk must not leave a cut or empty log in place of the last one.
TEST_F(MidiMonitor, SavingOnAFullDiskSaysSoAndKeepsTheOldLog) {
    SmallTmpfs fs;
    // Skipped where the small file system cannot be set up, with the reason given.
    if (!fs.ok()) GTEST_SKIP() << fs.reason();
    w->setLogPath(fs.filePath("midiio.txt"));
    w->addEntry(line(monitor::Direction::in, "kept in"));
    w->PushButton1_Action();
    QFile log(fs.filePath("midiio.txt"));
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    const QByteArray before = log.readAll();
    log.close();
    ASSERT_TRUE(fs.fill());

    w->addEntry(line(monitor::Direction::in, "lost in"));
    w->PushButton1_Action();
    ASSERT_EQ(dlg.messages.size(), 1);
    EXPECT_TRUE(dlg.messages[0].startsWith("The MIDI log could not be written to "));
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    EXPECT_EQ(log.readAll(), before);
    // Only the filler and the log remain, so a failed save leaves no other file beside the old
    // log.
    EXPECT_EQ(fs.files(), (QStringList{".filler", "midiio.txt"}));
}

TEST_F(MidiMonitor, TestSenderSendsTypedHexBytes) {
    // Lower-case digits send the same bytes as upper case, and the text field keeps what was
    // typed.
    sendText("f0 7e 7f 11 00 f7");
    sendText("F0 7F 7F 01 01 60 00 00 00 F7");
    EXPECT_EQ(ui().midistring->text(), "F0 7F 7F 01 01 60 00 00 00 F7");
    // Empty text sends nothing and shows no message, so sent() still holds two messages.
    sendText("");
    ASSERT_EQ(sent().size(), 2u);
    EXPECT_EQ(sent()[0], bytes({0xF0, 0x7E, 0x7F, 0x11, 0x00, 0xF7}));
    EXPECT_EQ(sent()[1], bytes({0xF0, 0x7F, 0x7F, 0x01, 0x01, 0x60, 0x00, 0x00, 0x00, 0xF7}));
    EXPECT_TRUE(dlg.messages.isEmpty());
}

TEST_F(MidiMonitor, BadTestTextIsNamedAndNothingIsSent) {
    struct Case {
        QString text;
        QString needle;
    };
    // Each case gives exactly one message naming its fault: a non-hex pair, three digits, a 0x
    // prefix, an empty byte between two spaces, and valid bytes that do not make a complete
    // message.
    const Case cases[] = {
        {"f0 7e zz f7", "\"zz\""},
        {"f0 7e 100 f7", "\"100\""},
        {"f0 0x7e f7", "\"0x7e\""},
        {"f0  7e f7", "empty byte"},
        {"f0 90 f7", "complete MIDI message"},
    };
    for (const auto& c : cases) {
        dlg.messages.clear();
        sendText(c.text);
        ASSERT_EQ(dlg.messages.size(), 1) << c.text.toStdString();
        EXPECT_TRUE(dlg.messages[0].contains(c.needle)) << dlg.messages[0].toStdString();
    }
    EXPECT_TRUE(sent().empty());
}

TEST_F(MidiMonitor, ExtraCommandsSendTheirRequests) {
    ui().PopupMenu1->setCurrentIndex(2); // "Disp USB"
    // Three clicks give five messages, so at least one of the keys sends more than one request.
    ui().BevelButton2->click();
    ui().BevelButton1->click();
    ui().BevelButton3->click();
    EXPECT_EQ(sent(), (Bytes{{0xF0, 0x7E, 0x7F, 0x05, 0x02, 0x0F, 0x02, 0x00, 0xF7},
                             {0xF0, 0x7E, 0x7F, 0x07, 0x00, 0xF7},
                             {0xF0, 0x7F, 0x7F, 0x06, 0x42, 0x01, 0x01, 0xF7},
                             {0xF0, 0x7E, 0x7F, 0x1E, 0x00, 0xF7},
                             {0xF0, 0x7E, 0x7F, 0x1F, 0x00, 0xF7}}));
}

TEST_F(MidiMonitor, InfoShowsTheServiceLossCountsAndTheTimeSinceTheLastReply) {
    w->kinfo_Action();
    svc->blocksLost = 3;
    svc->eventsLost = 5;
    svc->feed(0, bytes({0xF8}));
    // Lets the fed F8 be handled, so a reply time is recorded before the second info call.
    QCoreApplication::processEvents();
    w->kinfo_Action();
    ASSERT_EQ(dlg.messages.size(), 2);
    EXPECT_EQ(dlg.messages[0],
              "0 data blocks lost and 0 events lost.\nNo reply from the unit yet.");
    // The time is matched by pattern because it depends on how long the test takes; any value from
    // 0.0 to 0.9 s passes.
    EXPECT_TRUE(QRegularExpression("^3 data blocks lost and 5 events lost.\nLast reply from the "
                                   "unit 0\\.[0-9] s ago\\.$")
                    .match(dlg.messages[1])
                    .hasMatch())
        << dlg.messages[1].toStdString();
}

TEST_F(MidiMonitor, MtcDispShowsAndHidesTheCellsAndPieceMenu) {
    // The default shows the cells and the piece menu even with capture off; index 8 is "All MTC".
    EXPECT_FALSE(ui().mtccapture->isChecked());
    EXPECT_FALSE(ui().mtcbox->isHidden());
    EXPECT_FALSE(ui().allmtc->isHidden());
    EXPECT_EQ(ui().allmtc->currentIndex(), 8);
    EXPECT_EQ(ui().allmtc->currentText(), "All MTC");

    ui().miditest->setChecked(true);
    ui().mtccapture->setChecked(true);
    EXPECT_FALSE(ui().mtcbox->isHidden());
    // Turning capture off hides both the cells and the piece menu, and leaves the loopback box as
    // it was.
    ui().mtccapture->setChecked(false);
    EXPECT_TRUE(ui().mtcbox->isHidden());
    EXPECT_TRUE(ui().allmtc->isHidden());
    EXPECT_TRUE(ui().miditest->isChecked());
}

TEST_F(MidiMonitor, ControlsSitAtTheirGeometryAndFollowTheirEdges) {
    EXPECT_EQ(w->windowTitle(), "Select Midi Input and Output Ports");
    // The designed 763 x 514 and the monitor's two toolbar rows below it.
    EXPECT_EQ(w->size(), QSize(763, 566));
    EXPECT_FALSE(w->windowFlags() & Qt::WindowCloseButtonHint);
    EXPECT_EQ(ui().eListin->geometry(), QRect(5, 170, 745, 124));
    EXPECT_EQ(ui().eListin->heading(), "Input Events");
    EXPECT_EQ(ui().eListout->geometry(), QRect(5, 296, 745, 141));
    EXPECT_EQ(ui().midistring->mapTo(w, QPoint(0, 0)), QPoint(15, 454));
    EXPECT_EQ(ui().mtcstr[11]->mapTo(w, QPoint(0, 0)), QPoint(265, 104));
    EXPECT_EQ(ui().displayupd->mapTo(w, QPoint(0, 0)), QPoint(612, 138));
    EXPECT_EQ(ui().moutopen->size(), QSize(65, 21));
    EXPECT_EQ(ui().minopen->size(), QSize(80, 21));
    EXPECT_EQ(ui().minopen->litcolor(), QColor(128, 255, 128));
    EXPECT_EQ(ui().minopen->textsize(), 14);
    EXPECT_EQ(ui().minopen->rad(), 6);
    EXPECT_TRUE(ui().minopen->Bold() && ui().minopen->border());

    // Growing by 100 each way widens both lists by 100, gives all the extra height to the input
    // list (124 to 224) and moves the output list down by 100 (296 to 396) at its old height.
    w->resize(863, 666);
    w->setvisible(true);
    EXPECT_EQ(ui().eListin->geometry(), QRect(5, 170, 845, 224));
    EXPECT_EQ(ui().eListout->geometry(), QRect(5, 396, 845, 141));
    EXPECT_EQ(ui().GroupBox7->geometry(), QRect(5, 536, 572, 44));
    EXPECT_EQ(ui().kclear->geometry(), QRect(215, 586, 80, 20));
    EXPECT_EQ(ui().khide->geometry(), QRect(698, 558, 136, 42));
    EXPECT_EQ(ui().krefresk->geometry(), QRect(494, 7, 80, 20));
}

TEST_F(MidiMonitor, ListShowsTheNewestRowFirstAndKeepsAScrolledViewSteady) {
    MonitorList& list = *ui().eListin;
    w->setvisible(true);
    for (int i = 0; i < 100; ++i)
        w->addEntry(monitor::portLine(monitor::Direction::in, "row " + std::to_string(i), i));
    EXPECT_EQ(list.rows().text(0), "row 99");
    QScrollBar* bar = list.verticalScrollBar();
    // At value 10 the row shown at that index is row 89 (99 - 10). One new row at the top pushes
    // it to index 11, and the scroll bar follows to 11 so the same row stays in view.
    bar->setValue(10);
    w->addEntry(line(monitor::Direction::in, "row 100"));
    EXPECT_EQ(bar->value(), 11);
    EXPECT_EQ(list.rows().text(static_cast<std::size_t>(bar->value())), "row 89");
}

// Channel and real-time messages are listed whether the window shows or not; received
// system-exclusive messages and sent messages only while it shows; a reply of the unit's own
// command set ends with the position the main window shows.
TEST_F(MidiMonitor, EntriesAreListedByTheirRules) {
    // The note function supplies the position text that ends a reply row of the unit's own command
    // set.
    w->setPositionNote([] { return std::string("00:00:10:00"); });
    w->kclear_Action();
    const std::vector<std::uint8_t> reply{0xF0, 0x7E, 0x7F, 0x30, 0x00, 0xF7};
    const std::vector<std::uint8_t> command{0xF0, 0x7F, 0x7F, 0x06, 0x01, 0xF7};
    // Hidden: of the three inputs only the real-time F8 is listed, and requestRevision's message
    // gives no output row.
    feed({reply, command, {0xF8}});
    unit().requestRevision();
    EXPECT_EQ(rowsOf(*ui().eListin), std::vector<std::string>{"realtime: F8 "});
    EXPECT_EQ(ui().eListout->rowCount(), 0u);

    w->setvisible(true);
    // Shown: each input is listed, newest at the top, so the earlier F8 row ends up last.
    feed({reply, command, {0xF8}});
    unit().requestRevision();
    EXPECT_EQ(
        rowsOf(*ui().eListin),
        (std::vector<std::string>{"realtime: F8 ", "parsesysx: F0 7F 7F 06 01 F7  Midi Command",
                                  "parsesysx: F0 7E 7F 30 00 F7  00:00:10:00", "realtime: F8 "}));
    // requestRevision sends F0 7E 7F 11 00 F7, now listed because the window shows.
    EXPECT_EQ(rowsOf(*ui().eListout).front(), "Output: Long Data F0 7E 7F 11 00 F7 ");
}

// "MTC Disp" shows the capture cells: each quarter frame's byte of the piece chosen (or of every
// piece), 24 cells, then round again from the first. Each whole position is listed meanwhile,
// whether the window shows or not. Turned off, both stop.
TEST_F(MidiMonitor, MtcDispCapturesTheChosenPiecesAndListsPositions) {
    // Capture is off: the cells stay at "00" and no position row is added.
    position(1, 2, 3, 4);
    EXPECT_EQ(cells(), QStringList(24, "00"));
    EXPECT_EQ(ui().eListin->rowCount(), 1u) << "only the port's own line";

    ui().mtccapture->setChecked(true);
    // Only piece 2 is kept, so cell 0 gets 23 (seconds 3) and cell 1 stays empty.
    ui().allmtc->setCurrentIndex(2); // seconds, low nibble
    position(1, 2, 3, 6);
    EXPECT_EQ(ui().mtcstr[0]->text(), "23");
    EXPECT_EQ(ui().mtcstr[1]->text(), "00");
    EXPECT_EQ(rowsOf(*ui().eListin).front(), "MTCpoz: 01:02:03:06");

    // The next cell is 1, so this position's eight bytes fill cells 1 to 8.
    ui().allmtc->setCurrentIndex(8);
    position(1, 2, 3, 8);
    EXPECT_EQ(cells().mid(1, 8), (QStringList{"08", "10", "23", "30", "42", "50", "61", "72"}));
    position(1, 2, 3, 10);
    position(1, 2, 3, 12);
    // Cells 9..23 took the next fifteen bytes; the 25th byte lands in cell 0.
    EXPECT_EQ(ui().mtcstr[23]->text(), "61");
    EXPECT_EQ(ui().mtcstr[0]->text(), "72");
    // A quarter frame right behind a position waits for the next (at most the hold limit).
    ASSERT_TRUE(svc->feed(0, {0xF1, 0x04}));
    EXPECT_TRUE(QTest::qWaitFor([&] { return ui().mtcstr[1]->text() == "04"; }, 1000));

    // With capture off, a whole position changes neither the cells nor the input list.
    ui().mtccapture->setChecked(false);
    const QStringList before = cells();
    const std::size_t rows = ui().eListin->rowCount();
    position(1, 2, 3, 14);
    EXPECT_EQ(cells(), before);
    EXPECT_EQ(ui().eListin->rowCount(), rows);
}

// A row shows at most the first 256 bytes, counted as lone pairs of hexadecimal digits; the
// rest is summed up with the total. Shorter rows and rows of words show whole.
TEST(MonitorRowText, LongRowsShowTheirFirstBytesAndTheTotal) {
    // hex(n) gives n pairs, alternating "F0 " and "7E ". Pair 256 has index 255, which is odd, so
    // it is "7E "; hex(255) + "7E " is therefore the first 256 pairs.
    auto hex = [](std::size_t count) {
        std::string out;
        for (std::size_t i = 0; i < count; ++i)
            out += i % 2 ? "7E " : "F0 ";
        return out;
    };
    // 5000 letters with no digit pairs, so nothing is counted and the row shows whole.
    const std::string words(5000, 'x');
    struct Case {
        std::string row;
        std::string shown;
    };
    // In the last case "ABC" is not a lone pair and is not counted; the 3000 case drops the words
    // after the bytes.
    const std::vector<Case> cases = {
        {"realtime: F8 ", "realtime: F8 "},
        {"in: " + hex(256), "in: " + hex(256)},
        {"in: " + hex(257), "in: " + hex(255) + "7E \u2026 (257 bytes)"},
        {"in: " + hex(3000) + " Front panel LED data",
         "in: " + hex(255) + "7E \u2026 (3000 bytes)"},
        {words, words},
        {"label ABC " + hex(300), "label ABC " + hex(255) + "7E \u2026 (300 bytes)"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(MonitorList::shownText(c.row).toStdString(), c.shown) << c.row.substr(0, 40);
}

// A long row is written out only as far as it shows, its other bytes counted: it shows as the
// row's whole text cut for the screen does, for each form with a dump, a label, and a note with
// pairs of digits of its own.
TEST(MonitorRowText, ALongRowShowsAsItsWholeTextCut) {
    // MonitorList is a widget and needs the QApplication object.
    testApp();
    MonitorList list(QStringLiteral("Input Events"));
    std::vector<monitor::Entry> entries;
    for (const std::size_t size : {255, 256, 257, 258, 300, 5000, 1 << 20}) {
        std::vector<std::uint8_t> b(size);
        // Data bytes stay below 0x80; the first and last bytes and bytes 1 and 3 are set so every
        // entry is a complete system-exclusive message of that size.
        for (std::size_t i = 0; i < size; ++i)
            b[i] = static_cast<std::uint8_t>(i % 128);
        b.front() = 0xF0;
        b[1] = 0x7E;
        b[3] = 0x2E;
        b.back() = 0xF7;
        entries.push_back(monitor::inbound(monitor::Form::sysex, b, 0));
        // The note carries digit pairs of its own, so the cut must count only the dump's bytes.
        entries.back().note = "01:02:03:04 AB CD";
        entries.push_back(monitor::outbound(monitor::Form::sent, b, 0));
        entries.push_back(monitor::outbound(monitor::Form::notSentRefused, b, 0));
        // The same bytes, now led by 0x90, are listed as a channel message.
        b.front() = 0x90;
        entries.push_back(monitor::inbound(monitor::Form::channel, b, 0));
    }
    for (const monitor::Entry& e : entries)
        list.insertTop(e);
    // Runs before the view is read, so every inserted row is in it.
    list.finishWork();
    ASSERT_EQ(list.view().size(), entries.size());
    for (std::size_t pos = 0; pos < entries.size(); ++pos) {
        // insertTop puts each entry above the earlier ones, so view position pos holds entry size
        // - 1 - pos.
        const std::string whole = monitor::monitorText(entries[entries.size() - 1 - pos]);
        EXPECT_EQ(list.shownRow(list.view().idAt(pos)), MonitorList::shownText(whole))
            << whole.substr(0, 60);
    }
}

} // namespace
