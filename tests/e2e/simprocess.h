// rx9sim as a child process on the tests' JACK server, serving the simulated unit on its ports.
#pragma once

#include <QProcess>
#include <QString>
#include <QStringList>

class SimProcess {
public:
    // The JACK names of the simulator's two ports.
    static constexpr const char* inPort = "RX-9 Simulator In:RX-9 Simulator";
    static constexpr const char* outPort = "RX-9 Simulator Out:RX-9 Simulator";

    // Takes the lock that keeps one simulator at a time on the server (its port names are
    // fixed), starts rx9sim --api jack (with the options given, such as faults to plant) and
    // waits until both its ports exist.
    explicit SimProcess(const QStringList& options = {});
    // Stops the simulator (SIGTERM, then SIGKILL) and releases the lock.
    ~SimProcess();
    SimProcess(const SimProcess&) = delete;
    SimProcess& operator=(const SimProcess&) = delete;

    // Empty when the simulator serves its ports; otherwise what went wrong.
    const QString& problem() const { return failure; }
    // The simulator's output so far.
    QString output();

    // The ports as the panel lists them, for the "minport" and "moutport" preferences.
    static QString sourceDisplayName();
    static QString destinationDisplayName();

private:
    bool portsPresent() const;

    int lockFd = -1;
    QProcess proc;
    QString failure;
    QByteArray log;
};
