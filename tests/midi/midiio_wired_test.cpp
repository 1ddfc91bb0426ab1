// The MIDI window with the protocol module behind it: the bytes that reach the wire, and
// received data decoded through the receive path.
#include "panelrig.h"
#include "wheel.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QLabel>
#include <QLineEdit>

#include <gtest/gtest.h>

namespace {

class WiredPanel : public ::testing::Test {
protected:
    void SetUp() override {
        auto s = std::make_unique<InProcessMidiService>();
        svc = s.get();
        svc->addSource({"RX-9", "MIDI", ""});
        svc->addDestination({"RX-9", "MIDI", ""});
        rig = std::make_unique<PanelRig>(std::move(s));
        rig->window->Refreshmidi();
    }
    std::vector<std::vector<std::uint8_t>> sent() const { return svc->destination(0).received; }

    InProcessMidiService* svc = nullptr;
    std::unique_ptr<PanelRig> rig;
};

TEST_F(WiredPanel, PollSendsDisplayAndConfigurationRequests) {
    for (int i = 0; i < 5; ++i)
        rig->window->t1_Action();
    const auto poll = bytes({0xF0, 0x7E, 0x7F, 0x0E, 0x02, 0x00, 0x01, 0x00, 0xF7});
    EXPECT_EQ(sent(), (std::vector<std::vector<std::uint8_t>>{
                          poll, bytes({0xF0, 0x7E, 0x7F, 0x15, 0x01, 0x00, 0x00, 0xF7}), poll,
                          bytes({0xF0, 0x7E, 0x7F, 0x15, 0x01, 0x08, 0x00, 0xF7}), poll}));
}

TEST_F(WiredPanel, DispUsbSetsTheDisplaySource) {
    rig->window->ui().PopupMenu1->setCurrentIndex(2);
    EXPECT_EQ(sent(), (std::vector<std::vector<std::uint8_t>>{
                          bytes({0xF0, 0x7E, 0x7F, 0x05, 0x02, 0x0F, 0x02, 0x00, 0xF7}),
                          bytes({0xF0, 0x7E, 0x7F, 0x07, 0x00, 0xF7})}));
}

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

TEST_F(WiredPanel, FragmentedReplyAndAcknowledgementAreDecoded) {
    svc->feed(0, bytes({0xF0, 0x7E, 0x7F}));
    svc->feed(0, bytes({0x21, 0x06, 0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0x00, 0xF7}));
    svc->feed(0, bytes({0xF0, 0x7E, 0x7F, 0x7F, 0x00, 0xF7}));
    QCoreApplication::processEvents();
    EXPECT_EQ(rig->windows.corerev, "Core 03.04 Build 05.06 HW 01.02");
    EXPECT_EQ(rig->window->ui().ackcount->text(), "1");
}

TEST_F(WiredPanel, LoopbackTestSendTakesTheReceivedPath) {
    rig->window->setvisible(true);
    rig->window->ui().miditest->setChecked(true);
    rig->window->ui().midistring->setText("f0 7e 7f 7f 00 f7");
    rig->window->sendmidi_Action();
    EXPECT_TRUE(sent().empty());
    EXPECT_EQ(rig->window->ackcnt(), 1);
}

} // namespace
