// The MIDI window with the unit model behind it: the bytes that reach the wire, and
// received data decoded through the receive path.
#include "panelrig.h"
#include "wheel.h"

#include "midiwindow/monitorlist.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Each test builds an in-process MIDI service with one source and one destination, both
// "RX-9:MIDI", and hands it to a panel rig; destination 0's received messages stand for the wire.
class WiredPanel : public ::testing::Test {
protected:
    void SetUp() override {
        auto s = std::make_unique<InProcessMidiService>();
        svc = s.get();
        svc->addSource({"RX-9", "MIDI", ""});
        svc->addDestination({"RX-9", "MIDI", ""});
        // The rig takes ownership of the service, so svc is only a raw pointer that is valid while
        // rig lives.
        rig = std::make_unique<PanelRig>(std::move(s));
        // The refresh comes after both ports are added, so it can see them.
        rig->link->Refreshmidi();
    }
    // Returns a copy of every message destination 0 received, one vector each, in the order they
    // went out.
    std::vector<std::vector<std::uint8_t>> sent() const { return svc->destination(0).received; }

    InProcessMidiService* svc = nullptr;
    std::unique_ptr<PanelRig> rig;
};

// Five ticks: ticks one, three and five send the poll; ticks two and four send configuration
// requests whose sixth byte goes from 00 to 08.
TEST_F(WiredPanel, PollSendsDisplayAndConfigurationRequests) {
    for (int i = 0; i < 5; ++i)
        rig->link->t1_Action();
    const auto poll = bytes({0xF0, 0x7E, 0x7F, 0x0E, 0x02, 0x00, 0x01, 0x00, 0xF7});
    EXPECT_EQ(sent(), (std::vector<std::vector<std::uint8_t>>{
                          poll, bytes({0xF0, 0x7E, 0x7F, 0x15, 0x01, 0x00, 0x00, 0xF7}), poll,
                          bytes({0xF0, 0x7E, 0x7F, 0x15, 0x01, 0x08, 0x00, 0xF7}), poll}));
}

// Index 2 in the display-source menu sends the setting message carrying 02, then a second short
// message.
TEST_F(WiredPanel, DispUsbSetsTheDisplaySource) {
    rig->window->ui().PopupMenu1->setCurrentIndex(2);
    EXPECT_EQ(sent(), (std::vector<std::vector<std::uint8_t>>{
                          bytes({0xF0, 0x7E, 0x7F, 0x05, 0x02, 0x0F, 0x02, 0x00, 0xF7}),
                          bytes({0xF0, 0x7E, 0x7F, 0x07, 0x00, 0xF7})}));
}

// With focus on the text field, turning the wheel over the menu leaves index 0 and sends nothing;
// once the menu has focus, a turn of -1 moves it to index 1 and sends the same pair as index 2
// would, with 01 in place of 02.
TEST_F(WiredPanel, WheelOverTheDisplaySourceChangesNothingUnlessItHasTheFocus) {
    QComboBox* source = rig->window->ui().PopupMenu1;
    ASSERT_TRUE(activate(rig->window.get()));
    rig->window->ui().midistring->setFocus();
    turnWheel(source, -1);
    EXPECT_EQ(source->currentIndex(), 0);
    EXPECT_TRUE(sent().empty());

    source->setFocus();
    turnWheel(source, -1);
    EXPECT_EQ(source->currentIndex(), 1);
    EXPECT_EQ(sent(), (std::vector<std::vector<std::uint8_t>>{
                          bytes({0xF0, 0x7E, 0x7F, 0x05, 0x02, 0x0F, 0x01, 0x00, 0xF7}),
                          bytes({0xF0, 0x7E, 0x7F, 0x07, 0x00, 0xF7})}));
}

// The reply's header and body arrive in separate feeds; the decoded string reads body bytes 01 02
// as HW, 03 04 as Core and 05 06 as Build.
TEST_F(WiredPanel, FragmentedReplyAndAcknowledgementAreDecoded) {
    svc->feed(0, bytes({0xF0, 0x7E, 0x7F}));
    svc->feed(0, bytes({0x21, 0x06, 0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0x00, 0xF7}));
    svc->feed(0, bytes({0xF0, 0x7E, 0x7F, 0x7F, 0x00, 0xF7}));
    QCoreApplication::processEvents();
    EXPECT_EQ(rig->unit->coreRevision(), "Core 03.04 Build 05.06 HW 01.02");
    EXPECT_EQ(rig->window->ui().ackcount->text(), "1");
}

// With miditest checked, the typed bytes take the received path: nothing reaches the destination,
// yet the unit counts one acknowledgement.
TEST_F(WiredPanel, LoopbackTestSendTakesTheReceivedPath) {
    rig->window->setvisible(true);
    rig->window->ui().miditest->setChecked(true);
    rig->window->ui().midistring->setText("f0 7e 7f 7f 00 f7");
    rig->window->sendmidi_Action();
    EXPECT_TRUE(sent().empty());
    EXPECT_EQ(rig->unit->acknowledgements(), 1);
}

// A megabyte of SysEx received whole: the list shows its first bytes and the total, the row
// itself and the saved log keep every byte, and drawing the list with it in view works.
TEST_F(WiredPanel, HugeSysExRowIsCutOnScreenAndSavedWhole) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    rig->window->setLogPath(dir.filePath("midiio.txt"));
    rig->window->setvisible(true);
    // 1 << 20 is 1048576; each body byte is i & 0x7F, so it stays below 0x80 and only the first
    // and last bytes are status bytes.
    constexpr std::size_t size = 1 << 20;
    std::vector<std::uint8_t> message(size);
    message[0] = 0xF0;
    message[1] = 0x7F;
    message[2] = 0x7F;
    message[3] = 0x05;
    for (std::size_t i = 4; i + 1 < size; ++i)
        message[i] = static_cast<std::uint8_t>(i & 0x7F);
    message[size - 1] = 0xF7;
    svc->feed(0, message);
    QCoreApplication::processEvents();

    MonitorList& list = *rig->window->ui().eListin;
    ASSERT_GE(list.rowCount(), 1u);
    const std::string row = list.rows().text(0);
    // Each byte becomes two hex digits and a space, so the row is the prefix plus 3 × size
    // characters.
    ASSERT_EQ(row.size(), std::string("parsesysx: ").size() + 3 * size);
    EXPECT_TRUE(row.starts_with("parsesysx: F0 7F 7F 05 04 05 06 "));
    // The last body index, 1048574, gives 1048574 & 0x7F = 0x7E, and the index before it gives
    // 0x7D.
    EXPECT_TRUE(row.ends_with(" 7D 7E F7 "));

    const QString shown = MonitorList::shownText(row);
    EXPECT_LT(shown.size(), 1000);
    EXPECT_TRUE(shown.startsWith("parsesysx: F0 7F 7F 05 04 05 06 "));
    // The 256th byte is 0xFF & 0x7F of index 255: 7F.
    EXPECT_TRUE(shown.endsWith(QString::fromUtf8(" 7F \u2026 (1048576 bytes)")))
        << shown.right(40).toStdString();

    list.resize(400, 200);
    EXPECT_FALSE(list.grab().isNull());

    // The log's second line must equal the row byte for byte, so the saved text is not cut the way
    // the screen text is.
    rig->window->PushButton1_Action();
    QFile log(dir.filePath("midiio.txt"));
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    const QList<QByteArray> lines = log.readAll().split('\n');
    ASSERT_GE(lines.size(), 2);
    EXPECT_EQ(lines[1].size(), static_cast<qsizetype>(row.size()));
    EXPECT_EQ(lines[1].toStdString(), std::string(row));
}

} // namespace
