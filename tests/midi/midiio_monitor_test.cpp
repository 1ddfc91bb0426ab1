// The MIDI monitor window and the display poll, on the in-memory service.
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

#include <gtest/gtest.h>

namespace {

class MidiMonitor : public ::testing::Test {
protected:
    void SetUp() override {
        testApp();
        rig = std::make_unique<LinkedWindow>(prefs, &host);
        svc = rig->svc;
        w = rig->window.get();
        svc->addSource({"U", "in", ""});
        svc->addDestination({"U", "out", ""});
        w->setProtocol(&proto);
        w->Refreshmidi();
        ASSERT_TRUE(dir.isValid());
        w->setLogPath(dir.filePath("midiio.txt"));
    }
    const MidiioUi& ui() const { return w->ui(); }
    std::vector<std::vector<std::uint8_t>> sent() const { return svc->destination(0).received; }
    QStringList logLines() const {
        QFile f(dir.filePath("midiio.txt"));
        if (!f.open(QIODevice::ReadOnly)) return {"(missing)"};
        return QString::fromUtf8(f.readAll()).split('\n');
    }
    void sendText(const QString& text) {
        ui().midistring->setText(text);
        w->sendmidi_Action();
    }

    QTemporaryDir dir;
    DialogRecorder dlg;
    PrefsRecorder prefs;
    HostRecorder host;
    ProtocolRecorder proto;
    InProcessMidiService* svc = nullptr;
    std::unique_ptr<LinkedWindow> rig;
    midiio* w = nullptr;
};

const char* inHeading = "***************** Midi In ***********************";
const char* outHeading = "***************** Midi Out ***********************";

TEST_F(MidiMonitor, PollCycleSendsFourStepsThenStartsAgain) {
    for (int i = 0; i < 5; ++i)
        w->t1_Action();
    EXPECT_EQ(proto.calls, (std::vector<std::string>{"cmd7e2data 0E 00 01", "rqconfig 15 00",
                                                     "cmd7e2data 0E 00 01", "rqconfig 15 08",
                                                     "cmd7e2data 0E 00 01"}));
    EXPECT_EQ(w->t1().interval(), 1000);
    EXPECT_TRUE(w->t1().isActive());
}

TEST_F(MidiMonitor, PollPausesAndResumesWhereItStopped) {
    w->t1_Action();
    w->t1_Action();
    host.gpo = true;
    w->t1_Action();
    host.gpo = false;
    w->link().fupdate = true;
    w->t1_Action();
    w->link().fupdate = false;
    const_cast<QCheckBox*>(ui().displayupd)->setChecked(false);
    w->t1_Action();
    const_cast<QCheckBox*>(ui().displayupd)->setChecked(true);
    ASSERT_EQ(proto.calls.size(), 2u);
    w->t1_Action();
    w->t1_Action();
    EXPECT_EQ(proto.calls, (std::vector<std::string>{"cmd7e2data 0E 00 01", "rqconfig 15 00",
                                                     "cmd7e2data 0E 00 01", "rqconfig 15 08"}));
}

TEST_F(MidiMonitor, ClearResetsErrorsAndCellsButKeepsTheAckCount) {
    w->Frmerr();
    w->Frmerr();
    w->Secerr();
    w->pointerr();
    for (int i = 0; i < 3; ++i)
        w->incack();
    w->setMtcstr(23, "7F");
    w->addInLine("realtime: F8 ");
    EXPECT_EQ(ui().errfrm->text(), "2");
    EXPECT_EQ(ui().ackcount->text(), "3");

    w->kclear_Action();
    EXPECT_EQ(ui().errfrm->text(), "0");
    EXPECT_EQ(ui().errsec->text(), "0");
    EXPECT_EQ(ui().errpnt->text(), "0");
    EXPECT_EQ(w->frmerror() + w->secerror() + w->pointerror(), 0);
    EXPECT_EQ(ui().ackcount->text(), "3");
    EXPECT_EQ(w->ackcnt(), 3);
    EXPECT_EQ(ui().mtcstr[23]->text(), "00");
    EXPECT_EQ(ui().eListin->rowCount(), 0u);
    EXPECT_EQ(ui().eListout->rowCount(), 0u);
    EXPECT_THROW(w->setMtcstr(24, "00"), OutOfBounds);
}

TEST_F(MidiMonitor, OutputRowsAreWrittenOnlyWhileShown) {
    w->kclear_Action();
    w->outlong(ByteBuffer{0xF0, 0x7E, 0x7F, 0x1E, 0x00, 0xF7});
    EXPECT_EQ(ui().eListout->rowCount(), 0u);
    w->togvisible();
    EXPECT_TRUE(w->fvisible());
    w->outlong(ByteBuffer{0xF0, 0x7E, 0x7F, 0x1F, 0x00, 0xF7});
    w->khide_Action();
    EXPECT_FALSE(w->fvisible());
    EXPECT_FALSE(w->isVisible());
    w->outlong(ByteBuffer{0xF0, 0x7E, 0x7F, 0x11, 0x00, 0xF7});
    w->togvisible();
    // Showing the window opens nothing: the link opened the ports before.
    EXPECT_EQ(rowsOf(*ui().eListout),
              (std::vector<std::string>{"Output: Long Data F0 7E 7F 1F 00 F7 "}));
    EXPECT_EQ(sent().size(), 3u);
    EXPECT_EQ(host.midiok.back(), true);
}

TEST_F(MidiMonitor, SavingWritesBothListsNewestFirstAndReplacesTheFile) {
    w->kclear_Action();
    w->PushButton1_Action();
    EXPECT_EQ(logLines(), (QStringList{inHeading, outHeading, ""}));

    w->addInLine("first in");
    w->addInLine("second in");
    w->addOutLine("out");
    w->PushButton1_Action();
    w->PushButton1_Action();
    EXPECT_EQ(logLines(), (QStringList{inHeading, "second in", "first in", outHeading, "out", ""}));
    EXPECT_TRUE(dlg.messages.isEmpty());
}

TEST_F(MidiMonitor, UnwritableLogFileGetsAMessage) {
    w->setLogPath(dir.filePath("no/such/folder/midiio.txt"));
    w->PushButton1_Action();
    ASSERT_EQ(dlg.messages.size(), 1);
    EXPECT_TRUE(dlg.messages[0].startsWith("The MIDI log could not be written to "));
}

// A full disk must not leave a cut or empty log in place of the last one.
TEST_F(MidiMonitor, SavingOnAFullDiskSaysSoAndKeepsTheOldLog) {
    SmallTmpfs fs;
    if (!fs.ok()) GTEST_SKIP() << fs.reason();
    w->setLogPath(fs.filePath("midiio.txt"));
    w->addInLine("kept in");
    w->PushButton1_Action();
    QFile log(fs.filePath("midiio.txt"));
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    const QByteArray before = log.readAll();
    log.close();
    ASSERT_TRUE(fs.fill());

    w->addInLine("lost in");
    w->PushButton1_Action();
    ASSERT_EQ(dlg.messages.size(), 1);
    EXPECT_TRUE(dlg.messages[0].startsWith("The MIDI log could not be written to "));
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    EXPECT_EQ(log.readAll(), before);
    EXPECT_EQ(fs.files(), (QStringList{".filler", "midiio.txt"}));
}

TEST_F(MidiMonitor, TestSenderSendsTypedHexBytes) {
    sendText("f0 7e 7f 11 00 f7");
    sendText("F0 7F 7F 01 01 60 00 00 00 F7");
    EXPECT_EQ(ui().midistring->text(), "F0 7F 7F 01 01 60 00 00 00 F7");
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

TEST_F(MidiMonitor, ExtraCommandsCallTheirRequests) {
    ui().PopupMenu1->setCurrentIndex(2); // "Disp USB"
    ui().BevelButton2->click();
    ui().BevelButton1->click();
    ui().BevelButton3->click();
    EXPECT_EQ(proto.calls, (std::vector<std::string>{"setunitconfig 0F 02", "mmcread 01",
                                                     "cmd7e 1E", "cmd7e 1F"}));
}

TEST_F(MidiMonitor, InfoShowsTheServiceLossCountsAndTheTimeSinceTheLastReply) {
    w->kinfo_Action();
    svc->blocksLost = 3;
    svc->eventsLost = 5;
    svc->feed(0, bytes({0xF8}));
    QCoreApplication::processEvents();
    w->kinfo_Action();
    ASSERT_EQ(dlg.messages.size(), 2);
    EXPECT_EQ(dlg.messages[0],
              "0 data blocks lost and 0 events lost.\nNo reply from the unit yet.");
    EXPECT_TRUE(QRegularExpression("^3 data blocks lost and 5 events lost.\nLast reply from the "
                                   "unit 0\\.[0-9] s ago\\.$")
                    .match(dlg.messages[1])
                    .hasMatch())
        << dlg.messages[1].toStdString();
}

TEST_F(MidiMonitor, MtcDispShowsAndHidesTheCellsAndPieceMenu) {
    EXPECT_FALSE(ui().mtccapture->isChecked());
    EXPECT_TRUE(w->mtcboxVisible());
    EXPECT_FALSE(ui().allmtc->isHidden());
    EXPECT_EQ(w->allmtcIndex(), 8);
    EXPECT_EQ(ui().allmtc->currentText(), "All MTC");

    ui().miditest->setChecked(true);
    ui().mtccapture->setChecked(true);
    EXPECT_TRUE(w->mtcboxVisible());
    ui().mtccapture->setChecked(false);
    EXPECT_FALSE(w->mtcboxVisible());
    EXPECT_TRUE(ui().allmtc->isHidden());
    EXPECT_TRUE(ui().miditest->isChecked());
}

TEST_F(MidiMonitor, ControlsSitAtTheirGeometryAndFollowTheirEdges) {
    EXPECT_EQ(w->windowTitle(), "Select Midi Input and Output Ports");
    EXPECT_EQ(w->size(), QSize(763, 514));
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

    w->resize(863, 614);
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
        w->addInLine("row " + std::to_string(i));
    EXPECT_EQ(list.rows().row(0), "row 99");
    QScrollBar* bar = list.verticalScrollBar();
    bar->setValue(10);
    w->addInLine("row 100");
    EXPECT_EQ(bar->value(), 11);
    EXPECT_EQ(list.rows().row(static_cast<std::size_t>(bar->value())), "row 89");
}

// A row shows at most the first 256 bytes, counted as lone pairs of hexadecimal digits; the
// rest is summed up with the total. Shorter rows and rows of words show whole.
TEST(MonitorRowText, LongRowsShowTheirFirstBytesAndTheTotal) {
    auto hex = [](std::size_t count) {
        std::string out;
        for (std::size_t i = 0; i < count; ++i)
            out += i % 2 ? "7E " : "F0 ";
        return out;
    };
    const std::string words(5000, 'x');
    struct Case {
        std::string row;
        std::string shown;
    };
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

} // namespace
