// rx9ctl's commands: run() is the whole program short of its process set-up, so tests run the
// program's own code path against an in-process unit.
#pragma once

#include "midi/midiservice.h"

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <QTextStream>

#include <functional>
#include <memory>

namespace ctl {

struct Environment {
    // The MIDI service to use: the simulated unit with --simulate, the computer's MIDI otherwise.
    std::function<std::unique_ptr<MidiService>(bool simulate)> makeService;
    // The panel's rx-9.ini (empty when there is none) and the definition file RX-9.qvf.
    QString preferencesFile;
    QString definitionFile;
    // Asked while waiting; true ends mtc and monitor with their summary, and any other wait with
    // exitInterrupted.
    std::function<bool()> stop;
    // The clock rtc set sends without --time, and the date a saved setup file records.
    std::function<QDateTime()> now = [] { return QDateTime::currentDateTime(); };
    // How long a command waits for the unit's answer.
    int replyTimeoutMs = 3000;
    // How long the ports stay open after a message that has no answer, so it leaves the service
    // before the program ends.
    int settleMs = 250;
};

// args are the arguments after the program's name. Data goes to out, messages to err; the
// result is the exit code.
int run(const QStringList& args, const Environment& env, QTextStream& out, QTextStream& err);

} // namespace ctl
