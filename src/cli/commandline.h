// rx9ctl's command line: its commands, options and help texts, read into one invocation. Pure:
// no I/O and no exit, so it can be tested and fuzzed on its own.
#pragma once

#include "protocol/commands.h"
#include "protocol/monitorfilter.h"

#include <QDateTime>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <optional>
#include <vector>

namespace ctl {

// The program's exit codes.
enum Exit : int {
    exitOk = 0,
    exitUsage = 1,
    exitNoPort = 2,
    exitNoAnswer = 3,
    exitBadFile = 4,
    // The check found a difference or a fault (config diff: the unit differs from the file).
    exitDifference = 5,
    // Ended by SIGINT or SIGTERM while waiting for the unit (128 + SIGINT).
    exitInterrupted = 130,
};

enum class Command {
    ports,
    status,
    locate,
    key,
    genrst,
    rtcSet,
    gpoWrite,
    gpoOut,
    gpoClear,
    configGet,
    configSet,
    configSave,
    configLoad,
    configDiff,
    mtc,
    monitor,
    watch,
    serve,
    send,
};

struct Invocation {
    Command command = Command::status;
    // Port display names; empty for the panel's remembered ports.
    QString in;
    QString out;
    bool simulate = false;
    bool json = false;
    bool dryRun = false;
    bool raw = false;
    // mtc, monitor, watch and serve: how long to run; until interrupted without it.
    std::optional<int> seconds;
    // watch: the file its events are appended to, the kinds that make it exit 5, the stop time
    // and the drift threshold (the watch's defaults when absent).
    QString logFile;
    QStringList failOn;
    std::optional<int> stopMs;
    std::optional<double> driftPpm;
    // monitor: the kinds and directions --only and --hide name, CSV lines, the .syx file.
    std::optional<monitor::Named> only;
    monitor::Named hide;
    bool csv = false;
    QString syxFile;
    // locate, genrst: HH:MM:SS:FF.
    QString timecode;
    // key: the front-panel key.
    unitcmd::Key key = unitcmd::Key::up;
    // rtc set: the time to set; the computer's clock when absent.
    std::optional<QDateTime> time;
    // gpo write, config save/load/diff.
    QString file;
    // gpo out.
    std::uint8_t bits = 0;
    // config get (all when empty), config set (one).
    std::vector<std::uint8_t> items;
    std::uint8_t value = 0;
    // send: the typed text, checked when it is sent.
    QString hex;
    // serve: the OSC port (0: any free one), the address it listens on (empty: loopback), the
    // further clients allowed, and whether control commands are taken.
    std::optional<int> oscPort;
    QString bind;
    QStringList allow;
    bool allowControl = false;
};

struct Parsed {
    enum class Kind {
        run,     // invocation holds what to do
        help,    // text is the help to print on stdout; exit 0
        version, // text is the version to print on stdout; exit 0
        usage,   // text says what is wrong; exit 1
    };
    Kind kind = Kind::usage;
    Invocation invocation;
    QString text;
};

class Runner;

// One command of rx9ctl: its name (with its sub-command), how many arguments it takes and how
// they are read, the options it takes besides --in, --out and --simulate, and what runs it.
struct CommandEntry {
    const char* name;
    Command command;
    int minArgs;
    int maxArgs; // -1: any number
    std::vector<const char*> options;
    // Reads the arguments into the invocation; a sentence on what is wrong with them, or none.
    std::optional<QString> (*readArgs)(const QStringList& args, Invocation& inv);
    // Runs the command on the open session (ports runs without one); the exit code.
    int (*handler)(Runner& runner);
};

// One option: whether it takes a value, and how it is read into the invocation (a sentence on
// what is wrong with the value, or none).
struct OptionSpec {
    const char* name;
    bool takesValue;
    std::optional<QString> (*read)(const QString& value, Invocation& inv);
    // May be given more than once, each value adding to the last (--allow).
    bool repeatable = false;
};

// Every command and every option, in the order --help lists the commands.
const std::vector<CommandEntry>& commandTable();
const std::vector<OptionSpec>& optionTable();
const CommandEntry* findCommand(Command command);

// args are the arguments after the program's name.
Parsed parseCommandLine(const QStringList& args);

// HH:MM:SS:FF with hours 00-23, minutes and seconds 00-59, frames 00-29, as a GPO event file's
// times.
bool isTimecode(const QString& text);

} // namespace ctl
