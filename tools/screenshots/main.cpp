// rx9screenshots: runs the panel against the simulated unit on the offscreen platform, drives
// it as a user would and saves a picture of each window for the documentation.
// Usage: rx9screenshots [--definition RX-9.qvf] [--example file.qvt] [--setup file.rx9setup]
//        <output folder>
#include "app/app.h"
#include "app/appcontext.h"
#include "app/menubar1.h"
#include "configedit/configw.h"
#include "controls/qvkey.h"
#include "gpo/gpow.h"
#include "midi/simulatedservice.h"
#include "midiwindow/midiio.h"
#include "panel/keybd.h"
#include "panel/keypadrunner.h"
#include "panel/mainwindow.h"
#include "remote/oscserver.h"
#include "remotewin/remotecontroldialog.h"
#include "setup/setupcommands.h"
#include "shotdialogs.h"
#include "timecodelog/bigtimecodewindow.h"
#include "timecodelog/timecodelogwindow.h"
#include "unit/unitmodel.h"
#include "unitinfo/flash.h"
#include "unitinfo/softwarew.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QCommandLineParser>
#include <QDir>
#include <QFileInfo>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTest>
#include <QTextStream>
#include <QToolButton>
#include <QUdpSocket>

#include <cstdio>

namespace {

QTextStream err(stderr);

class Shots {
public:
    explicit Shots(const QString& folder) : dir(folder) {}

    // Lets the event loop run (polls, replies, time code, repaints), then saves the window.
    void take(QWidget& window, const QString& name, int settleMs = 300) {
        QTest::qWait(settleMs);
        const QString path = dir.filePath(name);
        if (!window.isVisible()) {
            err << "not showing, no picture: " << name << '\n';
            failed = true;
            return;
        }
        if (!window.grab().save(path)) {
            err << "cannot write " << path << '\n';
            failed = true;
            return;
        }
        err << "wrote " << path << " (" << window.width() << " x " << window.height() << ")\n";
    }

    QDir dir;
    bool failed = false;
};

// Shows the keypad without a modal loop, pictures it as the caller opened it, then answers
// Abort so the caller carries on and nothing is sent.
class PicturingKeypad : public KeypadRunner {
public:
    explicit PicturingKeypad(Shots& s) : shots(s) {}
    void runModal(keybd& keypad) override {
        keypad.show();
        keypad.activateWindow();
        shots.take(keypad, QStringLiteral("keypad.png"));
        keypad.kdown(QString(QChar(keybd::keyEscape)));
    }

private:
    Shots& shots;
};

// A UDP port on loopback that nothing holds now.
int freeUdpPort() {
    QUdpSocket s;
    s.bind(QHostAddress(QHostAddress::LocalHost), 0);
    return s.localPort();
}

void click(QWidget* w) {
    QTest::mouseClick(w, Qt::LeftButton, {}, w->rect().center());
}

} // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    App app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("rx9screenshots"));

    QCommandLineParser options;
    options.setApplicationDescription(
        QStringLiteral("Pictures of every rx9panel window, running against the simulated unit."));
    options.addHelpOption();
    const QCommandLineOption definition(
        QStringLiteral("definition"), QStringLiteral("The definition file to read."),
        QStringLiteral("file"), QStringLiteral(RX9_DEFINITION_DEFAULT));
    const QCommandLineOption example(QStringLiteral("example"),
                                     QStringLiteral("The GPO event file to load."),
                                     QStringLiteral("file"), QStringLiteral(RX9_EXAMPLE_DEFAULT));
    const QCommandLineOption setupExample(
        QStringLiteral("setup"), QStringLiteral("Where the example unit setup file is saved."),
        QStringLiteral("file"), QStringLiteral(RX9_SETUP_EXAMPLE_DEFAULT));
    options.addOption(definition);
    options.addOption(example);
    options.addOption(setupExample);
    options.addPositionalArgument(QStringLiteral("folder"),
                                  QStringLiteral("Where the PNG files go."));
    options.process(app);
    if (options.positionalArguments().size() != 1) {
        err << "usage: rx9screenshots [--definition file] [--example file] [--setup file] <output "
               "folder>\n";
        return 2;
    }
    for (const QCommandLineOption* o : {&definition, &example}) {
        if (!QFileInfo(options.value(*o)).isFile()) {
            err << "not found: " << options.value(*o) << '\n';
            return 2;
        }
    }
    const QString folder = options.positionalArguments().first();
    if (!QDir().mkpath(folder)) {
        err << "cannot create " << folder << '\n';
        return 2;
    }
    QTemporaryDir prefs;
    if (!prefs.isValid()) {
        err << "cannot create a temporary preferences folder\n";
        return 2;
    }

    ShotDialogs answers(QFileInfo(options.value(example)).absoluteFilePath());
    dialogs::setHandler(&answers);
    Shots shots(folder);
    PicturingKeypad keypadRunner(shots);

    {
        auto service = std::make_unique<SimulatedMidiService>();
        SimUnit& unit = service->unit();
        AppContext context(std::move(service), prefs.path(), options.value(definition));
        context.keypad().setRunner(&keypadRunner);
        context.start();

        // The launcher, then "Run": the main window follows the simulated unit.
        shots.take(context.launcher(), QStringLiteral("launcher.png"));
        click(context.launcher().krun);
        Main& main = context.main();
        shots.take(main, QStringLiteral("main-window.png"), 4000);

        // The keypad as a secondary click on the locate key opens it.
        main.setLastlocate(QStringLiteral("01:00:30:00"));
        main.key1_MouseDown(0, 0, 0, true);

        // View -> Test: the unit information window with the revisions.
        context.menus().ViewFirmwareupdate->trigger();
        shots.take(context.info(), QStringLiteral("unit-information.png"), 1500);
        context.menus().ViewFirmwareupdate->trigger();

        // The MIDI monitor once some traffic has passed.
        context.menus().ViewMidi->trigger();
        midiio& midi = context.midi();
        shots.take(midi, QStringLiteral("midi-monitor.png"), 3500);
        // With the time code listed too: "Hide polls and time code", folding and the wall
        // clock; then a search for the unit-configuration replies.
        const MidiioUi& mu = midi.ui();
        click(mu.mtccapture);
        QTest::qWait(2500);
        click(mu.hidePollsButton);
        click(mu.foldBox);
        mu.timeBox->setCurrentIndex(1);
        shots.take(midi, QStringLiteral("midi-monitor-filtered.png"), 500);
        mu.searchField->setFocus();
        QTest::keyClicks(mu.searchField, QStringLiteral("F0 7E 7F 25"));
        QTest::keyClick(mu.searchField, Qt::Key_Return);
        click(mu.searchOlder);
        shots.take(midi, QStringLiteral("midi-monitor-search.png"), 500);
        mu.searchField->clear();
        click(mu.hidePollsButton);
        click(mu.foldBox);
        mu.timeBox->setCurrentIndex(0);
        click(mu.mtccapture);
        midi.setvisible(false);

        // The configuration editor: the normal section, then Advanced on and its section.
        context.menus().ViewConfiguration->trigger();
        Configw& config = context.configw();
        shots.take(config, QStringLiteral("configuration-normal.png"), 1500);
        click(config.kadvanced());
        QTest::qWait(500);
        click(config.qvk(1));
        shots.take(config, QStringLiteral("configuration-advanced.png"), 1000);
        click(config.kadvanced()); // the simulated unit's item 13 back off

        // The unit setup: saved as the example file, three items changed on the unit, then
        // "Compare With Unit…" from the editor's button shows the difference list.
        QSignalSpy ended(&context.setupCommands(), &SetupCommands::commandEnded);
        const QString setupPath = QFileInfo(options.value(setupExample)).absoluteFilePath();
        answers.setSaveAnswer(setupPath);
        config.saveSetupAction()->trigger();
        if (!QTest::qWaitFor([&] { return ended.count() == 1; }, 10000))
            err << "the unit setup was not saved\n";
        unit.setItem(3, 2);  // Generator Mode: Jam Sync
        unit.setItem(17, 7); // LTC Output Level: +3 dBu
        unit.setItem(59, 6); // Locate Pre-Roll: 10 s
        answers.setOpenAnswer(setupPath);
        answers.setTablePicture(
            [&shots](QWidget& list) { shots.take(list, QStringLiteral("setup-differences.png")); });
        config.compareSetupAction()->trigger();
        if (!QTest::qWaitFor([&] { return ended.count() == 2; }, 10000))
            err << "the unit setup was not compared\n";
        answers.setTablePicture({});
        answers.setOpenAnswer(QFileInfo(options.value(example)).absoluteFilePath());
        config.hide();

        // The GPO editor: the example file loaded through "Load RX-9 File" and written to the
        // unit, with the generator placed just before an event so the outputs switch.
        context.menus().ViewGPO->trigger();
        gpow& gpo = context.gpo();
        auto press = [&gpo](const char* name) {
            if (auto* key = gpo.findChild<QPushButton*>(QLatin1String(name)))
                click(key);
            else
                err << "no key " << name << " in the GPO editor\n";
        };
        press("kread");
        context.unit().locate("01:00:11:00");
        press("putrx9");
        shots.take(gpo, QStringLiteral("gpo-editor.png"), 2500);
        gpo.hide();

        // The Timecode Log after a few faults in the time code: a jump, a repeated position,
        // and a stop of two seconds; then the big time code display.
        unit.jumpFrames(250);
        QTest::qWait(1200);
        unit.repeatPosition();
        QTest::qWait(1200);
        unit.setGeneratorRunning(false);
        QTest::qWait(2000);
        unit.setGeneratorRunning(true);
        shots.take(main, QStringLiteral("main-window-timecode-error.png"), 1500);
        context.menus().ViewTimecodeLog->trigger();
        shots.take(context.timecodeLog(), QStringLiteral("timecode-log.png"), 2500);
        context.timecodeLog().hide();
        context.menus().ViewBigTimecode->trigger();
        shots.take(context.bigTimecode(), QStringLiteral("big-timecode.png"), 500);
        context.bigTimecode().hide();

        // Remote control turned on in its dialog (on the default port, or a free one when
        // that is taken), with a client on this computer subscribed.
        context.menus().FileRemoteControl->trigger();
        RemoteControlDialog& remote = context.remoteControl();
        remote.enabledBox()->setChecked(true);
        remote.applyButton()->click();
        if (!context.remoteServer().running()) {
            remote.portBox()->setValue(freeUdpPort());
            remote.applyButton()->click();
        }
        QUdpSocket client;
        client.bind(QHostAddress(QHostAddress::LocalHost), 0);
        // "/rx9/subscribe" with the int 60, as OSC lays it out.
        QByteArray subscribe("/rx9/subscribe\0\0,i\0\0", 20);
        subscribe.append(QByteArray("\0\0\0\x3c", 4));
        client.writeDatagram(subscribe, QHostAddress(QHostAddress::LocalHost),
                             context.remoteServer().port());
        shots.take(remote, QStringLiteral("remote-control.png"), 500);
        shots.take(main, QStringLiteral("main-window-remote.png"), 300);
        remote.hide();
    }
    dialogs::setHandler(nullptr);

    for (const QString& m : answers.messages())
        err << "message shown: " << m << '\n';
    return shots.failed ? 1 : 0;
}
