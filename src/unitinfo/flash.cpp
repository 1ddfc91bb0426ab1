// The launcher: set the unit's clock to the computer's and quit, or go on to the panel.
#include "unitinfo/flash.h"

#include "unit/unitmodel.h"
#include "unitinfo/unitinfohost.h"
#include "utils/anchors.h"
#include "utils/dialogs.h"

#include <QCloseEvent>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QTimer>

#include <initializer_list>

static void initResources() {
    Q_INIT_RESOURCE(unitinfo);
}

// The picture well, in the window's own units.
static const QSize wellSize(474, 234);

flash::flash(UnitModel& u, LauncherHost& h, QWidget* parent, Contents contents)
    : QWidget(parent, Qt::Window), unit(u), host(h) {
    setWindowTitle(QStringLiteral("Untitled"));
    setWindowFlags(Qt::Window | Qt::WindowCloseButtonHint | Qt::WindowMinimizeButtonHint |
                   Qt::WindowTitleHint);
    resize(510, 353);
    if (contents == Contents::now) buildContents();
}

void flash::buildContents() {
    if (krun) return;
    auto* anchors = new Anchors(this);
    ImageWell1 = new QLabel(this);
    anchors->place(ImageWell1, {16, 17, wellSize.width(), wellSize.height()});
    BevelButton1 = new QPushButton(QStringLiteral("Set To PC Time"), this);
    BevelButton1->setToolTip(QStringLiteral("Set RX-9 Real Time Clock and Exit"));
    anchors->place(BevelButton1, {20, 279, 334, 54});
    krun = new QPushButton(QStringLiteral("Run"), this);
    krun->setToolTip(QStringLiteral("Run RX-9 Configuration Program"));
    anchors->place(krun, {405, 279, 85, 53});

    ImageWell1->setPixmap(QPixmap::fromImage(wellPicture()));

    connect(BevelButton1, &QPushButton::clicked, this, &flash::BevelButton1_Action);
    connect(krun, &QPushButton::clicked, this, &flash::krun_Action);
    if (isVisible())
        for (QWidget* w : std::initializer_list<QWidget*>{ImageWell1, BevelButton1, krun})
            w->show();
}

const QImage& flash::ur422() {
    static const QImage image = [] {
        initResources();
        return QImage(QStringLiteral(":/unitinfo/ur422.png"));
    }();
    return image;
}

// A 32-bit image of the well's size, made the first time a launcher needs it.
const QImage& flash::wellPicture() {
    static const QImage picture = [] {
        QImage stretched(wellSize, QImage::Format_ARGB32);
        stretched.fill(Qt::transparent);
        QPainter p(&stretched);
        p.setRenderHint(QPainter::SmoothPixmapTransform);
        p.drawImage(stretched.rect(), ur422());
        return stretched;
    }();
    return picture;
}

// The launcher goes on screen first; what opening the main window costs (listing and opening
// the MIDI ports) follows once it has been painted.
void flash::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    pendingShow = true;
    QTimer::singleShot(showHandlingLatestMs, this, &flash::finishShow);
}

void flash::paintEvent(QPaintEvent* event) {
    QWidget::paintEvent(event);
    if (pendingShow) QTimer::singleShot(0, this, &flash::finishShow);
}

void flash::finishShow() {
    if (!pendingShow) return;
    pendingShow = false;
    if (!isVisible()) return; // hidden meanwhile: nothing of its show is left to do
    host.showAndHideMain();
    host.hideOtherWindows();
}

// Sends the clock message, closes the MIDI ports and quits once 100 ticks have passed, without
// blocking the event loop meanwhile.
void flash::BevelButton1_Action() {
    if (quitting) return;
    finishShow();
    if (!host.outputOpen()) {
        dialogs::message(QStringLiteral("No Midi Output"));
        return;
    }
    unit.setClock(host.now());
    QElapsedTimer noted;
    noted.start();
    host.Midiclose();
    quitting = true;
    const int left = std::max<qint64>(0, quitDelayMs - noted.elapsed());
    QTimer::singleShot(left, this, [this] { host.quit(); });
}

void flash::krun_Action() {
    finishShow();
    host.showAndHideUnitInfo();
    hide();
    host.showMain();
}

void flash::closeEvent(QCloseEvent* event) {
    QWidget::closeEvent(event);
    host.quit();
}
