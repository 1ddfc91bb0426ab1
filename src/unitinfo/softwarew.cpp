// The unit information window: revisions, input and output strips, clock setting, version.
#include "unitinfo/softwarew.h"

#include "controls/led8h.h"
#include "protocol/midisr.h"
#include "unitinfo/rtcmessage.h"
#include "unitinfo/unitinfohost.h"
#include "utils/anchors.h"

#include <QCloseEvent>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>

#ifndef RX9_VERSION_MAJOR
#define RX9_VERSION_MAJOR 0
#define RX9_VERSION_MINOR 0
#define RX9_BUILD_NUMBER 0
#endif

softwarew::softwarew(midisr& s, UnitInfoHost& h, QWidget* parent)
    : QWidget(parent, Qt::Window), sr(s), host(h) {
    setWindowTitle(QStringLiteral("Software Revision"));
    setWindowFlags(Qt::Window | Qt::WindowCloseButtonHint | Qt::WindowMinimizeButtonHint |
                   Qt::WindowTitleHint);
    resize(417, 137);
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, Qt::white);
    setPalette(pal);

    auto* anchors = new Anchors(this);
    revbox = new QGroupBox(QStringLiteral("Revision"), this);
    anchors->place(revbox, {16, 10, 180, 67});
    // The labels sit at window coordinates inside the group box.
    corerev = new QLabel(QStringLiteral("corerev"), revbox);
    corerev->setGeometry(21 - 16, 31 - 10, 166, 16);
    mainrev = new QLabel(QStringLiteral("mainrev"), revbox);
    mainrev->setGeometry(21 - 16, 53 - 10, 166, 16);
    vlabel1 = new QLabel(QStringLiteral("version"), this);
    anchors->place(vlabel1, {8, 81, 197, 20});
    gpout = new led8h(this);
    anchors->place(gpout, {217, 14, 191, 46});
    gpin = new led8h(this);
    anchors->place(gpin, {217, 72, 191, 52});
    PushButton1 = new QPushButton(QStringLiteral("Close"), this);
    anchors->place(PushButton1, {16, 106, 80, 20});
    ksetrtc = new QPushButton(QStringLiteral("Set RTC"), this);
    anchors->place(ksetrtc, {116, 106, 80, 20});

    // Opening: captions, the hidden eighth output, the display-only input strip, the version.
    // The output strip is connected only afterwards, so that giving it its caption (which
    // clears it) does not switch off the unit's outputs whenever the window is created.
    gpin->setcaption(QStringLiteral("GPIO Input"));
    gpout->setcaption(QStringLiteral("GPIO Output"));
    gpout->Hidebit(7);
    gpin->setMousenab(false);
    vlabel1->setText(versionText());

    revbox->installEventFilter(this);
    connect(gpout, &led8h::action, this, &softwarew::gpout_action);
    connect(ksetrtc, &QPushButton::clicked, this, &softwarew::ksetrtc_Action);
    connect(PushButton1, &QPushButton::clicked, this, &softwarew::PushButton1_Action);
}

QString softwarew::versionText() {
    return QStringLiteral("Version%1.%2 build %3")
        .arg(RX9_VERSION_MAJOR)
        .arg(RX9_VERSION_MINOR)
        .arg(RX9_BUILD_NUMBER);
}

void softwarew::toggleFromMenu() {
    if (isVisible()) {
        host.setFupdate(false);
        hide();
        return;
    }
    show();
    raise();
    activateWindow();
    host.setFupdate(true);
    sr.cmd7e(0x11);
}

void softwarew::testOut() {
    gpout->testout();
}

void softwarew::setCorerevCaption(const std::string& text) {
    corerev->setText(QString::fromStdString(text));
}

void softwarew::setMainrevCaption(const std::string& text) {
    mainrev->setText(QString::fromStdString(text));
}

void softwarew::gpinDisplay(std::uint8_t bits) {
    gpin->display(bits);
}

bool softwarew::eventFilter(QObject* watched, QEvent* event) {
    if (watched == revbox && event->type() == QEvent::MouseButtonPress) sr.cmd7e(0x11);
    return QWidget::eventFilter(watched, event);
}

void softwarew::gpout_action(std::uint8_t pattern) {
    if (!host.outputOpen()) return;
    sr.setgpout(pattern);
}

// F0 7E id 0F 07 hh mm ss yy mo dd dw 00 F7 — set the real-time clock (BCD bytes).
void softwarew::ksetrtc_Action() {
    sr.mb7esend(0x0F, rtc::rtcBytes(host.now()));
}

void softwarew::PushButton1_Action() {
    hide();
    host.setFupdate(false);
}

void softwarew::closeEvent(QCloseEvent* event) {
    // The close box hides the window like "Close": the display poll must not stay paused.
    host.setFupdate(false);
    QWidget::closeEvent(event);
}
