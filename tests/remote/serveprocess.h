// rx9ctl serve as a child process, as a show machine runs it: started with its options, its
// port read from the line it logs, and ended with SIGTERM.
#pragma once

#include <QProcess>
#include <QRegularExpression>
#include <QString>
#include <QStringList>

#include <csignal>

class ServeProcess {
public:
    // Starts rx9ctl with the arguments and waits until it logs the port it listens on.
    explicit ServeProcess(const QStringList& args) {
        proc.setProgram(QStringLiteral(RX9CTL_PATH));
        proc.setArguments(args);
        proc.start();
        if (!proc.waitForStarted(10000)) return;
        static const QRegularExpression listening(QStringLiteral("listening for OSC on \\S+ port (\\d+)"));
        for (int i = 0; i < 200 && oscPort == 0 && proc.state() == QProcess::Running; ++i) {
            proc.waitForReadyRead(50);
            err += QString::fromUtf8(proc.readAllStandardError());
            const auto m = listening.match(err);
            if (m.hasMatch()) oscPort = static_cast<quint16>(m.captured(1).toUInt());
        }
    }
    ~ServeProcess() {
        if (proc.state() != QProcess::NotRunning) stop();
    }

    // 0 when it never listened.
    quint16 port() const { return oscPort; }
    // Ends it as a service manager would; its exit code, -1 when it did not end in time.
    int stop(int signal = SIGTERM) {
        ::kill(static_cast<pid_t>(proc.processId()), signal);
        if (!proc.waitForFinished(10000)) return -1;
        err += QString::fromUtf8(proc.readAllStandardError());
        return proc.exitStatus() == QProcess::NormalExit ? proc.exitCode() : -1;
    }
    // Everything it logged so far.
    const QString& log() {
        err += QString::fromUtf8(proc.readAllStandardError());
        return err;
    }
    QProcess proc;

private:
    QString err;
    quint16 oscPort = 0;
};
