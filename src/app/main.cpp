// rx9panel: the control panel for the RX-9 timecode unit.
#include "app/app.h"
#include "app/appcontext.h"
#include "app/startuptimeline.h"
#include "midi/midiservicechain.h"
#include "midi/rtmidiservice.h"
#include "midi/simulatedservice.h"
#include "settings/datapaths.h"

#include <QCommandLineParser>
#include <QDir>
#include <QIcon>

int main(int argc, char** argv) {
    startup::mark("main");
    App app(argc, argv);
    startup::mark("application object");
    QCoreApplication::setApplicationName(QStringLiteral("rx9panel"));
    QCoreApplication::setApplicationVersion(QStringLiteral(RX9_VERSION_TEXT));
    QGuiApplication::setWindowIcon(QIcon(QStringLiteral(":/app/rx9panel.png")));

    QCommandLineParser options;
    options.setApplicationDescription(QStringLiteral("Control panel for the RX-9 timecode unit"));
    options.addHelpOption();
    options.addVersionOption();
    const QCommandLineOption simulate(
        QStringLiteral("simulate"),
        QStringLiteral("Offer only the simulated RX-9 (\"RX-9 Simulator\"), not the MIDI ports."));
    options.addOption(simulate);
    options.process(app);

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
    startup::mark("event loop");
    return app.exec();
}
