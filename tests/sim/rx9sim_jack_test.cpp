// The rx9sim program on the private JACK server: which MIDI system --api default takes, and the
// exit status after a stop by signal.
#include "jackserver.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QProcess>
#include <QThread>

#include <gtest/gtest.h>

#include <csignal>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace {

[[maybe_unused]] auto* const jackEnvironment =
    ::testing::AddGlobalTestEnvironment(new jacktest::Server);

constexpr const char* inPort = "RX-9 Simulator In:RX-9 Simulator";
constexpr const char* outPort = "RX-9 Simulator Out:RX-9 Simulator";

bool alsaSequencerPresent() {
    return ::access("/dev/snd/seq", R_OK | W_OK) == 0;
}

class SimOnJack : public ::testing::Test {
protected:
    void SetUp() override {
        // The simulator's port names are fixed: one simulator at a time on the server, under the
        // lock the end-to-end tests take for theirs.
        const QString lockPath = QDir::temp().filePath(
            QStringLiteral("rx9-e2e-%1.lock").arg(QString::fromStdString(jacktest::serverName())));
        lockFd = ::open(lockPath.toLocal8Bit().constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
        ASSERT_TRUE(lockFd >= 0 && ::flock(lockFd, LOCK_EX) == 0) << lockPath.toStdString();
        client = jacktest::openClient(jacktest::serverName(), "rx9simwatch");
        ASSERT_NE(client, nullptr);
    }
    void TearDown() override {
        if (proc.state() != QProcess::NotRunning) {
            proc.kill();
            proc.waitForFinished(5000);
        }
        if (client) jack_client_close(client);
        if (lockFd >= 0) ::close(lockFd);
    }

    bool portsPresent() const {
        return jack_port_by_name(client, inPort) && jack_port_by_name(client, outPort);
    }

    // Starts rx9sim and waits until it says it serves; false when it ended or stayed silent.
    bool startSim(const QStringList& args) {
        proc.start(QStringLiteral(RX9SIM_PATH), args);
        if (!proc.waitForStarted(10000)) return false;
        QDeadlineTimer ready(15000);
        while (!output.contains("\n") && proc.state() == QProcess::Running && !ready.hasExpired())
            if (proc.waitForReadyRead(100)) output += proc.readAllStandardOutput();
        return output.startsWith("rx9sim: serving \"RX-9 Simulator\" on ");
    }

    // Stops rx9sim with sig; its exit status, or -1 when it did not end by itself.
    int stopSim(int sig) {
        ::kill(static_cast<pid_t>(proc.processId()), sig);
        if (!proc.waitForFinished(10000) || proc.exitStatus() != QProcess::NormalExit) return -1;
        output += proc.readAllStandardOutput();
        return proc.exitCode();
    }

    int lockFd = -1;
    jack_client_t* client = nullptr;
    QProcess proc;
    QByteArray output;
};

// RtMidi's order puts ALSA first: without its sequencer, JACK serves.
TEST_F(SimOnJack, DefaultTakesJackWhenAlsaIsMissing) {
    for (const QStringList& args : {QStringList{}, QStringList{"--api", "default"}}) {
        SCOPED_TRACE(args.join(' ').toStdString());
        output.clear();
        ASSERT_TRUE(startSim(args)) << output.toStdString() << proc.readAllStandardError().data();
        if (alsaSequencerPresent()) {
            EXPECT_TRUE(output.contains(" on ALSA\n")) << output.toStdString();
        } else {
            EXPECT_TRUE(output.contains(" on Jack\n")) << output.toStdString();
            EXPECT_TRUE(portsPresent());
        }
        EXPECT_EQ(stopSim(SIGTERM), 0);
        EXPECT_TRUE(output.endsWith("rx9sim: stopped\n")) << output.toStdString();
    }
}

TEST_F(SimOnJack, StopBySignalExitsZeroAndClosesThePorts) {
    for (const int sig : {SIGINT, SIGTERM}) {
        SCOPED_TRACE(sig);
        output.clear();
        ASSERT_TRUE(startSim({"--api", "jack"})) << output.toStdString();
        EXPECT_TRUE(portsPresent());
        EXPECT_EQ(stopSim(sig), 0);
        // The server's view of its ports reaches this client a moment later.
        QDeadlineTimer gone(5000);
        while (jack_port_by_name(client, inPort) && !gone.hasExpired())
            QThread::msleep(20);
        EXPECT_EQ(jack_port_by_name(client, inPort), nullptr);
        EXPECT_EQ(jack_port_by_name(client, outPort), nullptr);
    }
}

} // namespace
