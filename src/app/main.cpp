// rx9panel: the control panel for the RX-9 timecode unit.
#include "app/app.h"
#include "app/appcontext.h"
#include "app/startuptimeline.h"
#include "midi/midiservicechain.h"
#include "midi/rtmidiservice.h"
#include "midi/simulatedservice.h"
#include "settings/datapaths.h"
#include "unitinfo/flash.h"

#include <QCommandLineParser>
#include <QDir>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QIcon>

#include <thread>

#ifdef RX9_HAVE_FONTCONFIG
#include <fontconfig/fontconfig.h>
#endif

int main(int argc, char** argv) {
    startup::mark("main");
#ifdef RX9_HAVE_FONTCONFIG
    // The font configuration and its caches load while the application object connects to the
    // display: the launcher's menus and buttons measure their text with them.
    std::thread fontConfig([] {
        FcInit();
        startup::mark("font configuration loaded");
    });
#endif
    App app(argc, argv);
    startup::mark("application object");
#ifdef RX9_HAVE_FONTCONFIG
    // Before the options, which may end the program.
    fontConfig.join();
#endif
    QCoreApplication::setApplicationName(QStringLiteral("rx9panel"));
    QCoreApplication::setApplicationVersion(QStringLiteral(RX9_VERSION_TEXT));

    QCommandLineParser options;
    options.setApplicationDescription(QStringLiteral("Control panel for the RX-9 timecode unit"));
    options.addHelpOption();
    options.addVersionOption();
    const QCommandLineOption simulate(
        QStringLiteral("simulate"),
        QStringLiteral("Offer only the simulated RX-9 (\"RX-9 Simulator\"), not the MIDI ports."));
    options.addOption(simulate);
    options.process(app);

    // What the launcher needs and a new process does not have yet is prepared beside the rest
    // of the start-up: its picture decoded, and the font database its menus and buttons measure
    // their text with.
    std::thread warmUp([] {
        flash::ur422();
        QFontDatabase::families();
        QFont bold = QApplication::font();
        bold.setBold(true);
        QFontMetrics(QApplication::font()).height();
        QFontMetrics(bold).height();
        startup::mark("picture and fonts ready");
    });

    std::unique_ptr<MidiService> service;
    if (options.isSet(simulate))
        service = std::make_unique<SimulatedMidiService>();
    else
        // The simulated unit comes last in both lists; with no port remembered it is chosen
        // only when there is no real one.
        service = std::make_unique<MidiServiceChain>(std::make_unique<RtMidiService>(),
                                                     std::make_unique<SimulatedMidiService>());

    startup::mark("MIDI services");
    const QString definition =
        datapaths::definitionFile(QCoreApplication::applicationDirPath(), QDir::currentPath());
    AppContext context(std::move(service), datapaths::preferencesFolder(QDir::currentPath()),
                       definition);
    // The show log goes to the panel's data folder; tests leave it off or point it elsewhere.
    context.setShowLogFolder(datapaths::showLogFolder());
    startup::mark("context");
    context.start();
    // The icon waits until the launcher is on screen: finding how to read it loads the icon
    // plugins.
    QGuiApplication::setWindowIcon(QIcon(QStringLiteral(":/app/rx9panel.png")));
    warmUp.join();
    startup::mark("event loop");
    return app.exec();
}
