// rx9sim as a child process on the tests' JACK server.
#include "simprocess.h"

#include "jackserver.h"
#include "midi/portnames.h"

#include <jack/jack.h>

#include <QDeadlineTimer>
#include <QDir>
#include <QThread>

#include <csignal>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/prctl.h>
#include <unistd.h>

namespace {

bool portExists(jack_client_t* client, const char* name) {
    return client && jack_port_by_name(client, name) != nullptr;
}

} // namespace

SimProcess::SimProcess(const QStringList& options) {
    const std::string server = jacktest::serverName();
    if (server.empty()) {
        failure = "no JACK server is named (JACK_DEFAULT_SERVER)";
        return;
    }
    // Test cases run as separate programs, possibly side by side; the simulator's port names are
    // fixed, so a second one at the same time would be renamed by JACK. One at a time.
    const QString lockPath = QDir::temp().filePath(
        QStringLiteral("rx9-e2e-%1.lock").arg(QString::fromStdString(server)));
    lockFd = ::open(lockPath.toLocal8Bit().constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (lockFd < 0 || ::flock(lockFd, LOCK_EX) != 0) {
        failure = "cannot take the lock " + lockPath;
        return;
    }

    jack_client_t* client = jacktest::openClient(server, "rx9e2ewait");
    if (!client) {
        failure = QString::fromStdString("the JACK server " + server + " does not answer");
        return;
    }
    // A simulator left over from a crashed run would take the names; give it a moment to go.
    QDeadlineTimer gone(5000);
    while ((portExists(client, inPort) || portExists(client, outPort)) && !gone.hasExpired())
        QThread::msleep(50);
    if (portExists(client, inPort) || portExists(client, outPort)) {
        jack_client_close(client);
        failure = "another simulator already serves the ports";
        return;
    }

    proc.setProgram(QStringLiteral(RX9SIM_PATH));
    proc.setArguments(QStringList{QStringLiteral("--api"), QStringLiteral("jack")} + options);
    proc.setProcessChannelMode(QProcess::MergedChannels);
    // The simulator ends with this program, even when a failed test never reaches the
    // destructor.
    proc.setChildProcessModifier([] { ::prctl(PR_SET_PDEATHSIG, SIGTERM); });
    proc.start();
    if (!proc.waitForStarted(10000)) {
        jack_client_close(client);
        failure = "rx9sim did not start: " + proc.errorString();
        return;
    }
    QDeadlineTimer ready(15000);
    while (!(portExists(client, inPort) && portExists(client, outPort)) && !ready.hasExpired() &&
           proc.state() == QProcess::Running)
        QThread::msleep(20);
    const bool present = portExists(client, inPort) && portExists(client, outPort);
    jack_client_close(client);
    if (!present) failure = "rx9sim did not open its ports: " + output();
}

SimProcess::~SimProcess() {
    if (proc.state() != QProcess::NotRunning) {
        proc.terminate();
        if (!proc.waitForFinished(5000)) {
            proc.kill();
            proc.waitForFinished(5000);
        }
    }
    if (lockFd >= 0) ::close(lockFd); // releases the lock
}

QString SimProcess::output() {
    log += proc.readAll();
    return QString::fromLocal8Bit(log);
}

QString SimProcess::sourceDisplayName() {
    return QString::fromStdString(portnames::displayName(
        portnames::fromServiceName(outPort, "JACK", portnames::Suffix::None)));
}

QString SimProcess::destinationDisplayName() {
    return QString::fromStdString(portnames::displayName(
        portnames::fromServiceName(inPort, "JACK", portnames::Suffix::None)));
}
