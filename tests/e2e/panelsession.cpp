// The whole panel on a MIDI service, driven as a user drives it.
#include "panelsession.h"

#include "configedit/configw.h"
#include "controls/qvmenu.h"
#include "controls/qvpoz.h"
#include "midiwindow/midiio.h"
#include "midi/midiservice.h"
#include "midiwindow/monitorlist.h"
#include "panel/keybd.h"
#include "panel/mainwindow.h"
#include "unitinfo/flash.h"

#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QTest>

// Every modal run is counted, including the ones that find nothing queued. An empty queue presses
// Escape and types nothing.
void KeypadTyper::runModal(keybd& keypad) {
    ++runs;
    if (queue.isEmpty()) {
        keypad.kdown(QString(QChar(keybd::keyEscape)));
        return;
    }
    const QString tc = queue.takeFirst();
    // Eleven Left presses come before the digits. Only the digits of the queued text are typed:
    // "02:03:04:05" types the eight keys 0,2,0,3,0,4,0,5 and skips the colons, then Return.
    for (int i = 0; i < 11; ++i)
        keypad.kdown(QString(QChar(keybd::keyLeft)));
    for (const QChar c : tc)
        if (c.isDigit()) keypad.kdown(QString(c));
    keypad.kdown(QString(QChar(keybd::keyReturn)));
}

// step() runs once before any waiting. qWaitFor then polls done() while it processes events, and
// step() runs again whenever at least 200 ms have passed since its last run. The result is false
// when timeoutMs runs out first.
bool eventually(const std::function<bool()>& done, const std::function<void()>& step,
                int timeoutMs) {
    QElapsedTimer sinceStep;
    sinceStep.start();
    if (step) step();
    return QTest::qWaitFor(
        [&] {
            if (done()) return true;
            if (step && sinceStep.elapsed() >= 200) {
                step();
                sinceStep.restart();
            }
            return false;
        },
        timeoutMs);
}

// prefsFolder comes from dir, which is declared before it, so the temporary folder exists before
// its path is taken and rx-9.ini is written there.
PanelSession::PanelSession(std::unique_ptr<MidiService> service, const QString& inPort,
                           const QString& outPort)
    : prefsFolder(dir.path()) {
    // The preferences file holds key and value on alternate lines.
    QFile ini(QDir(prefsFolder).filePath(QStringLiteral("rx-9.ini")));
    // If rx-9.ini cannot be written, the context is still built, only without the port
    // preferences.
    if (ini.open(QIODevice::WriteOnly)) {
        ini.write(QStringLiteral("minport\n%1\nmoutport\n%2\n").arg(inPort, outPort).toUtf8());
        ini.close();
    }
    context = std::make_unique<AppContext>(std::move(service), prefsFolder,
                                           QStringLiteral(RX9_DEFINITION_FILE));
}

// The context is destroyed first, while the keypad runner and the dialog handler it was given
// still exist.
PanelSession::~PanelSession() {
    context.reset();
}

void PanelSession::run() {
    context->start();
    // The runner is installed after start() and before the Run click, so every keypad opened from
    // the running panel is answered by keypadTyper.
    context->keypad().setRunner(&keypadTyper);
    QTest::mouseClick(context->launcher().krun, Qt::LeftButton);
}

// The left button presses and releases separately; locateTo does the same with the right button.
void PanelSession::pressKey(Key k) {
    QPushButton* key = main().key1(k);
    QTest::mousePress(key, Qt::LeftButton);
    QTest::mouseRelease(key, Qt::LeftButton);
}

// The timecode is queued before the press, so the keypad that the right-button press opens finds
// it waiting.
void PanelSession::locateTo(const QString& tc) {
    keypadTyper.queue << tc;
    QPushButton* key = main().key1(Right);
    QTest::mousePress(key, Qt::RightButton);
    QTest::mouseRelease(key, Qt::RightButton);
}

void PanelSession::setGeneratorReset(const QString& tc) {
    keypadTyper.queue << tc;
    QTest::mouseClick(main().kgenrst(), Qt::LeftButton);
}

void PanelSession::selectUserConfig(int index) {
    main().userconfig()->setCurrentIndex(index);
}

qvmenu* PanelSession::configMenu(const QString& caption) {
    if (!context->hasConfigw()) return nullptr;
    // Only menus 0 to 4 are searched. The result is nullptr when the configuration window has not
    // been built or no caption matches.
    for (int i = 0; i < 5; ++i)
        if (context->configw().mb(i)->caption() == caption) return context->configw().mb(i);
    return nullptr;
}

bool PanelSession::pickConfig(const QString& caption, int choice) {
    qvmenu* m = configMenu(caption);
    // A missing menu or an out-of-range choice returns false without clicking.
    if (!m || choice < 0 || choice >= m->array1().size()) return false;
    // The centre of the choice's cell, as the menu lays its grid out.
    const qvmenu::Grid g =
        qvmenu::gridFor(static_cast<int>(m->array1().size()), m->colmax(), m->width(), m->height(),
                        m->barheight(), m->lrsp(), m->xsp(), m->ysp());
    // Choices fill the grid row by row: with 4 columns, choice 6 is column 2, row 1. x steps by
    // xsp plus the cell width after the lrsp margin; y also skips the bar height. Both land on the
    // cell's centre.
    const int column = choice % g.columns, row = choice / g.columns;
    const QPoint at(column * (m->xsp() + g.xw) + m->lrsp() + g.xw / 2,
                    m->barheight() + m->lrsp() + row * (m->ysp() + g.yh) + g.yh / 2);
    QTest::mouseClick(m, Qt::LeftButton, {}, at);
    return true;
}

void PanelSession::requestDisplay() {
    context->midi().ui().BevelButton1->click();
}

void PanelSession::requestGenReset() {
    context->midi().ui().BevelButton3->click();
}

void PanelSession::readPosition() {
    context->midi().ui().BevelButton2->click();
}

QString PanelSession::disp() {
    return main().disp()->text();
}

QString PanelSession::mpoz() {
    return main().mpoz()->caption();
}

QString PanelSession::mtcdisp() {
    return main().mtcdisp()->caption();
}

QStringList PanelSession::monitorIn() {
    QStringList rows;
    // Rows are copied from index 0 upward, keeping the list's own order.
    const MonitorList& list = *context->midi().ui().eListin;
    for (std::size_t i = 0; i < list.rowCount(); ++i) {
        rows << QString::fromStdString(list.rows().text(i));
    }
    return rows;
}
