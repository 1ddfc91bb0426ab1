// The unit information window: revisions, input and output strips, clock setting, version.
#include "unitinfo/softwarew.h"

#include "controls/led8h.h"
#include "unit/unitmodel.h"
#include "unitinfo/unitinfohost.h"
#include "utils/anchors.h"

#include <QCloseEvent>
#include <QFontMetricsF>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>

#include <algorithm>

#ifndef RX9_VERSION_MAJOR
#define RX9_VERSION_MAJOR 0
#define RX9_VERSION_MINOR 0
#define RX9_BUILD_NUMBER 0
#endif

namespace {

// The revision lines are wider than their 166-pixel labels in a usual interface font, which
// cut off the hardware revision. A label takes the largest size up to 11 pixels (the main
// window's size) in which the longest line a revision reply gives fits: every field of it the
// widest hexadecimal digit.
void fitRevisionFont(QLabel* label) {
    static const QString digits = QStringLiteral("0123456789ABCDEF");
    QFont font = label->font();
    const int room = label->contentsRect().width();
    for (int px = 11; px > 6; --px) {
        font.setPixelSize(px);
        const QFontMetricsF fm(font);
        qreal widest = 0;
        for (const QChar d : digits) {
            const QString f = QString(2, d) + QLatin1Char('.') + QString(2, d);
            const QString line = QStringLiteral("Core ") + f + QStringLiteral(" Build ") + f +
                                 QStringLiteral(" HW ") + f;
            widest = std::max(widest, fm.horizontalAdvance(line));
        }
        if (widest <= room) break;
    }
    label->setFont(font);
}

} // namespace

softwarew::softwarew(UnitModel& u, UnitInfoHost& h, QWidget* parent)
    : QWidget(parent, Qt::Window), unit(u), host(h) {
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
    fitRevisionFont(corerev);
    fitRevisionFont(mainrev);
    connect(&unit, &UnitModel::revisionChanged, this,
            [this](const std::string& core, const std::string& main) {
                setCorerevCaption(core);
                setMainrevCaption(main);
            });
    connect(&unit, &UnitModel::gpioChanged, this,
            [this](std::uint8_t inputs, std::uint8_t) { gpinDisplay(inputs); });
    vlabel1 = new QLabel(QStringLiteral("version"), this);
    anchors->place(vlabel1, {8, 81, 197, 20});
    // The strips lay their lamps out for the width given here and then take their own size,
    // which no anchoring may undo: they keep to the top left corner.
    gpout = new led8h(this);
    gpout->setGeometry(217, 14, 191, 46);
    gpout->open();
    gpin = new led8h(this);
    gpin->setGeometry(217, 72, 191, 52);
    gpin->open();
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
    return versionText(RX9_VERSION_MAJOR, RX9_VERSION_MINOR, RX9_BUILD_NUMBER);
}

QString softwarew::versionText(int major, int minor, int build) {
    return QStringLiteral("Version%1.%2 build %3").arg(major).arg(minor).arg(build);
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
    unit.requestRevision();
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
    if (watched == revbox && event->type() == QEvent::MouseButtonPress) unit.requestRevision();
    return QWidget::eventFilter(watched, event);
}

void softwarew::gpout_action(std::uint8_t pattern) {
    if (!host.outputOpen()) return;
    unit.setOutputs(pattern);
}

// F0 7E id 0F 07 hh mm ss yy mo dd dw 00 F7 — set the real-time clock (BCD bytes).
void softwarew::ksetrtc_Action() {
    unit.setClock(host.now());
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
