// rx9panel: the control panel for the RX-9 timecode unit.
#include "app.h"
#include "appcontext.h"
#include "datapaths.h"
#include "rtmidiservice.h"
#include "simulatedservice.h"

#include <QCommandLineParser>
#include <QDir>
#include <QIcon>

int main(int argc, char** argv) {
    App app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("rx9panel"));
    QCoreApplication::setApplicationVersion(QStringLiteral(RX9_VERSION_TEXT));
    QGuiApplication::setWindowIcon(QIcon(QStringLiteral(":/app/rx9panel.png")));

    QCommandLineParser options;
    options.setApplicationDescription(QStringLiteral("Control panel for the RX-9 timecode unit"));
    options.addHelpOption();
    options.addVersionOption();
    const QCommandLineOption simulate(
        QStringLiteral("simulate"),
        QStringLiteral("Offer a simulated RX-9 (\"RX-9 Simulator\") instead of the MIDI ports."));
    options.addOption(simulate);
    options.process(app);

    std::unique_ptr<MidiService> service;
    if (options.isSet(simulate))
        service = std::make_unique<SimulatedMidiService>();
    else
        service = std::make_unique<RtMidiService>();

    const QString definition =
        datapaths::definitionFile(QCoreApplication::applicationDirPath(), QDir::currentPath());
    AppContext context(std::move(service), datapaths::preferencesFolder(QDir::currentPath()),
                       definition);
    context.start();
    return app.exec();
}
