// rx9ctl's command line: commands, options and help texts.
#include "cli/commandline.h"

#include "cli/argreaders.h"
#include "protocol/gpomessages.h"
#include "watch/event.h"

#include <algorithm>
#include <map>

namespace ctl {

namespace {

// The general help text, printed when no command word comes before --help or when the first word
// names no entry of helpTexts. It is stored as plain bytes and turned into a QString with
// fromLatin1 by help.
const char* const overview =
    "Usage: rx9ctl [--in NAME --out NAME | --simulate] COMMAND ...\n"
    "\n"
    "Talks to the RX-9 timecode unit over MIDI.\n"
    "\n"
    "Commands:\n"
    "  ports [--json]                  the MIDI inputs and outputs, by the panel's names\n"
    "  status [--json]                 revision, display, LEDs, configuration, generator reset\n"
    "  locate HH:MM:SS:FF              locate the unit (MIDI Machine Control)\n"
    "  key up|down|left|right          press one of the four front-panel keys\n"
    "  genrst HH:MM:SS:FF              set the generator-reset time\n"
    "  rtc set [--time ISO-8601]       set the unit's clock (default: this computer's clock)\n"
    "  gpo write FILE.qvt              check a whole GPO event file, then send it to the unit\n"
    "  gpo out BITS [--json]           switch the general-purpose outputs\n"
    "  gpo clear [--json]              switch every output off\n"
    "  config get [ITEM...] [--json]   read configuration items\n"
    "  config set ITEM VALUE           set one configuration item\n"
    "  config save FILE                save the unit's setup to a file\n"
    "  config load FILE [--dry-run] [--json]\n"
    "                                  send the items of a setup file that differ\n"
    "  config diff FILE [--json]       list the items of a setup file that differ (exit 5)\n"
    "  mtc [--seconds N]               print the time code as it runs\n"
    "  monitor [--seconds N] [--raw | --csv] [--only KINDS] [--hide KINDS] [--syx FILE]\n"
    "                                  print every message in and out\n"
    "  watch [--seconds N] [--json] [--log FILE] [--fail-on KINDS] [--stop-ms MS]\n"
    "        [--drift-ppm PPM]         watch the time code: events as they happen, then\n"
    "                                  the statistics (exit 5 when a --fail-on kind came)\n"
    "  serve --osc PORT [--bind ADDR] [--allow ADDR...] [--allow-control] [--seconds N]\n"
    "                                  remote control over OSC: answer queries, push\n"
    "                                  changes to subscribers, take commands if allowed\n"
    "  send HEX...                     send one typed MIDI message\n"
    "\n"
    "Options:\n"
    "  --in NAME     the MIDI input the unit sends to (see \"rx9ctl ports\")\n"
    "  --out NAME    the MIDI output the unit listens on\n"
    "  --simulate    talk to a simulated RX-9 inside this program\n"
    "  --help        this text; \"rx9ctl COMMAND --help\" describes a command\n"
    "  --version     the program's version\n"
    "\n"
    "Without --in and --out rx9ctl uses the ports the panel remembered in its rx-9.ini: in the\n"
    "working folder when it holds one, otherwise in the panel's configuration folder\n"
    "(~/.config/rx9panel on Linux).\n"
    "\n"
    "Exit codes: 0 success, 1 usage, 2 no such port, 3 the unit did not answer in time (or\n"
    "did not take a value, or has no clock for rtc set), 4 bad file, 5 the check found a\n"
    "difference or a fault (config diff, watch --fail-on), 130 interrupted by Ctrl-C or SIGTERM "
    "while waiting.\n";

// Keyed by the first word of the command line only, so "gpo" and "config" each hold the text for
// all their sub-commands. "rx9ctl gpo out --help" therefore prints the whole gpo text.
const std::map<QString, const char*>& helpTexts() {
    // A function-local static, so the map is built once, on the first call, and every later call
    // returns the same object.
    static const std::map<QString, const char*> texts{
        {"ports", "Usage: rx9ctl ports [--json]\n\n"
                  "Lists the MIDI inputs and outputs by the names the panel shows and remembers;\n"
                  "give them to --in and --out.\n"},
        {"status",
         "Usage: rx9ctl status [--json]\n\n"
         "Asks the unit for its revision, front panel, configuration and generator-reset\n"
         "time and prints them: the display text and mode, the DISPLAY and STANDARD\n"
         "LEDs, the user configuration (\"Config 1\" to \"Config 4\" as the panel shows it;\n"
         "--json also gives its number 0-3), each configuration item the definition file\n"
         "names with its captions.\n"},
        {"locate",
         "Usage: rx9ctl locate HH:MM:SS:FF\n\n"
         "Sends the MIDI Machine Control locate to that timecode. No answer is awaited.\n"},
        {"key", "Usage: rx9ctl key up|down|left|right\n\n"
                "Presses one of the unit's four front-panel cursor keys. No answer is awaited.\n"},
        {"genrst", "Usage: rx9ctl genrst HH:MM:SS:FF\n\n"
                   "Sets the generator-reset time, then reads it back and prints it.\n"},
        {"rtc", "Usage: rx9ctl rtc set [--time ISO-8601]\n\n"
                "Asks the unit first: its front-panel reply says whether a clock is fitted.\n"
                "Then sets the unit's real-time clock to the given local time (for example\n"
                "2026-12-13T18:30:00), or to this computer's clock now. Exits 3 without\n"
                "setting anything when the unit does not answer or has no clock fitted.\n"},
        {"gpo",
         "Usage: rx9ctl gpo write FILE.qvt | gpo out BITS [--json] | gpo clear [--json]\n\n"
         "write  checks the whole GPO event file first: the Pulse/Latch, Clear On Stop and\n"
         "       GPI Mask rows (marks X or blank), the locate point, the output names and\n"
         "       every event time (HH:MM:SS:FF: hours 00-23, minutes and seconds 00-59,\n"
         "       frames 00-29; at most 127 events). A bad file exits 4 naming the line, and\n"
         "       nothing is sent. Otherwise sends the GPO configuration and every event, as\n"
         "       the GPO editor does, and waits for the unit to report each back.\n"
         "out    sets the seven outputs: BITS is a number 0-127 (decimal, 0x hexadecimal or\n"
         "       0b binary), bit 0 for output 1; prints the reported inputs and outputs.\n"
         "clear  switches every output off.\n"
         "--json prints what out and clear report as JSON: requested, outputs, outputsOn,\n"
         "       inputs.\n"},
        {"config", "Usage: rx9ctl config get [ITEM...] [--json] | config set ITEM VALUE\n"
                   "       rx9ctl config save FILE | config load FILE [--dry-run] [--json]\n"
                   "       rx9ctl config diff FILE [--json]\n\n"
                   "get   prints configuration items (all the definition file names when none is\n"
                   "      given) with their captions.\n"
                   "set   sets one item (0-127) to a value (0-127) and checks the unit took it.\n"
                   "save  reads every item and the revision and writes a unit setup file.\n"
                   "load  sends the file's items that differ from the unit, then reads them back;\n"
                   "      --dry-run only lists them.\n"
                   "diff  lists the file's items that differ from the unit; exits 0 when none\n"
                   "      does, 5 when one does.\n"
                   "--json prints the items that differ (load and diff) as JSON: item, caption,\n"
                   "      unit, unitCaption, file, fileCaption.\n"},
        {"mtc", "Usage: rx9ctl mtc [--seconds N]\n\n"
                "Prints each time code position as it arrives, until N seconds have passed or\n"
                "Ctrl-C; then the count of positions and of sequence, frame and second errors,\n"
                "counted from the first whole position (the one before it is left out).\n"},
        {"monitor",
         "Usage: rx9ctl monitor [--seconds N] [--raw | --csv] [--only KINDS] [--hide KINDS]\n"
         "                      [--syx FILE]\n\n"
         "Prints every message in and out, one per line with a time stamp, decoded as\n"
         "the panel's MIDI monitor shows it (--raw: the bytes as they crossed), until N\n"
         "seconds have passed or Ctrl-C; then the counts.\n"
         "--only KINDS   only these kinds (and, when it names in or out, that direction)\n"
         "--hide KINDS   not these kinds or directions\n"
         "               KINDS: names separated by commas, as the MIDI window's filters\n"
         "               name them, a filter group or one of its finer kinds (listed below)\n"
         "--csv          CSV lines instead (RFC 4180): time, direction, kind, bytes, text;\n"
         "               the counts then go to standard error\n"
         "--syx FILE     also write the whole SysEx messages shown to FILE, raw, when the\n"
         "               monitor ends (also by Ctrl-C or SIGTERM); written whole or not at\n"
         "               all\n"
         "--raw takes no --only, --hide or --csv: raw blocks have no kind.\n"},
        {"watch",
         "Usage: rx9ctl watch [--seconds N] [--json] [--log FILE] [--fail-on KINDS]\n"
         "                    [--stop-ms MS] [--drift-ppm PPM]\n\n"
         "Watches the time code the unit sends, as the panel's Timecode Log does, and prints\n"
         "each event as it happens: started, stopped, jump, repeat, sequence, rate, located,\n"
         "drift, link. After N seconds, Ctrl-C or SIGTERM it prints the statistics: positions,\n"
         "the count of each kind, the quarter-frame interval against nominal (median, 99th\n"
         "percentile, maximum), the drift over the last 60 s and the whole run, and the time\n"
         "running and stopped.\n"
         "--json        one JSON object per line, as in the show log; the statistics are a last\n"
         "              object with \"kind\": \"summary\".\n"
         "--log FILE    also appends every event (and the summary) to FILE as JSON Lines.\n"
         "--fail-on K   a comma-separated list of kinds (e.g. jump,repeat,sequence,stopped):\n"
         "              exit 5 when any of them happened.\n"
         "--stop-ms MS  no quarter frame for longer than MS is a stop (default: four frame\n"
         "              periods of the rate).\n"
         "--drift-ppm P the drift over the last 60 s beyond P ppm is reported (default 200).\n"
         "Exits 3 when no time code arrived at all.\n"},
        {"serve",
         "Usage: rx9ctl serve --osc PORT [--bind ADDR] [--allow ADDR...] [--allow-control]\n"
         "                    [--seconds N]\n\n"
         "Serves remote control over OSC (UDP) until N seconds have passed, Ctrl-C or SIGTERM,\n"
         "and logs clients and refusals to standard error. Queries (/rx9/status,\n"
         "/rx9/config/get) and subscriptions (/rx9/subscribe, /rx9/unsubscribe) are always\n"
         "answered; commands that change the unit (/rx9/locate, /rx9/key, /rx9/genrst,\n"
         "/rx9/gpo/out, /rx9/gpo/clear, /rx9/config/set, /rx9/rtc/set) only with\n"
         "--allow-control. The address space is in docs/osc.md.\n"
         "--osc PORT         the UDP port, 1-65535 (the panel's default is 9009; 0 takes any\n"
         "                   free port and logs it)\n"
         "--bind ADDR        the address to listen on (default 127.0.0.1, this computer only;\n"
         "                   0.0.0.0 for every network)\n"
         "--allow ADDR       a further client allowed besides this computer: an address or a\n"
         "                   CIDR range such as 192.168.1.0/24; give it again for more, or a\n"
         "                   comma-separated list\n"
         "--allow-control    take the commands that change the unit\n"
         "Exits 1 when the port cannot be opened or an address is not one.\n"},
        {"send", "Usage: rx9ctl send HEX...\n\n"
                 "Sends one message typed as hexadecimal bytes (\"F0 7E 7F 11 00 F7\"). Refused\n"
                 "unless the bytes form one complete MIDI message.\n"},
    };
    // A reference to the static map; callers must not keep iterators across anything that could
    // rebuild it, and nothing here does.
    return texts;
}

// Wraps a sentence on what is wrong into a Parsed of kind usage. The invocation stays
// default-constructed, and the caller is meant to ignore it for this kind.
Parsed usage(const QString& text) {
    Parsed p;
    p.kind = Parsed::Kind::usage;
    p.text = text;
    return p;
}

// The filter groups, each with the finer kinds it holds when it holds more than one.
QString kindNamesText() {
    // Built at run time from the monitor tables, so the list of kinds follows monitor::groupName
    // and kindName rather than a fixed text.
    QString text = QStringLiteral("\nKINDS are the MIDI window's filter groups, or the finer kinds "
                                  "within them:\n");
    // Groups and kinds are walked by index from 0 to their counts and cast back to the enums,
    // which assumes both enums are dense from 0.
    for (int g = 0; g < monitor::groupCount; ++g) {
        const auto group = static_cast<monitor::Group>(g);
        QStringList kinds;
        // A kind belongs to the group when its bit is set in the group's mask from kindsOf.
        for (int k = 0; k < monitor::kindCount; ++k)
            if (monitor::kindsOf(group) & monitor::kindBit(static_cast<monitor::Kind>(k)))
                kinds << QString::fromStdString(
                    std::string(monitor::kindName(static_cast<monitor::Kind>(k))));
        const QString name = QString::fromStdString(std::string(monitor::groupName(group)));
        text += QStringLiteral("  ") + name;
        // Pads the group name to 20 characters so that every list of finer kinds starts in the
        // same column after the two-space indent: a 5-letter name gets 15 spaces. A group holding
        // a single kind shows only its name.
        if (kinds.size() > 1) text += QString(20 - name.size(), u' ') + kinds.join(u", ");
        text += u'\n';
    }
    // The directions in and out are also accepted by --only and --hide, so they are listed after
    // the groups.
    return text + QStringLiteral("and the directions: in, out.\n");
}

// An empty command gives the general text, and so does an unknown one; only a known first word
// picks its own text. monitor alone gets the generated list of kinds appended.
Parsed help(const QString& command) {
    Parsed p;
    p.kind = Parsed::Kind::help;
    const auto& texts = helpTexts();
    const auto it = texts.find(command);
    // The help texts are ASCII, so decoding them as Latin-1 keeps them unchanged.
    p.text = QString::fromLatin1(it == texts.end() ? overview : it->second);
    if (command == QStringLiteral("monitor")) p.text += kindNamesText();
    return p;
}

// Parses a whole number in decimal, or after a case-insensitive 0x or 0b prefix in hexadecimal or
// binary, and accepts it only within low to high inclusive. For example, "0x7F" becomes "7F" in
// base 16, which is 127. "0b101" becomes 5. A bare "0x" leaves an empty string, which toInt
// refuses.
std::optional<int> number(const QString& text, int low, int high) {
    bool ok = false;
    int v = 0;
    if (text.startsWith(QStringLiteral("0x"), Qt::CaseInsensitive))
        v = text.mid(2).toInt(&ok, 16);
    else if (text.startsWith(QStringLiteral("0b"), Qt::CaseInsensitive))
        v = text.mid(2).toInt(&ok, 2);
    else
        v = text.toInt(&ok, 10);
    // ok is false for text that is not a number in that base or does not fit an int, so both cases
    // and any out-of-range value give nullopt.
    if (!ok || v < low || v > high) return std::nullopt;
    return v;
}

} // namespace

// timecodeProblem describes what is wrong with a timecode and converts to false when nothing is.
// Negating it applies exactly the GPO event file's timecode rules here.
bool isTimecode(const QString& text) {
    return !gpomsg::timecodeProblem(text.toStdString());
}

namespace args {

// For commands that take no arguments. parseCommandLine has already checked the argument count
// against the entry's minArgs and maxArgs.
std::optional<QString> none(const QStringList&, Invocation&) {
    return std::nullopt;
}

// Reads args[0] without a size check. This relies on parseCommandLine rejecting fewer than minArgs
// arguments before it calls readArgs. The text is stored as typed once it passes the check.
std::optional<QString> timecode(const QStringList& args, Invocation& inv) {
    if (!isTimecode(args[0]))
        return QStringLiteral("\"%1\" is not a timecode HH:MM:SS:FF (hours 00-23, minutes and "
                              "seconds 00-59, frames 00-29).")
            .arg(args[0]);
    inv.timecode = args[0];
    return std::nullopt;
}

// Lower-cased first, so "UP" and "Left" are accepted too. keyFromName gives no value for any other
// name.
std::optional<QString> key(const QStringList& args, Invocation& inv) {
    const auto key = unitcmd::keyFromName(args[0].toLower().toStdString());
    if (!key) return QStringLiteral("\"%1\" is not a key: up, down, left or right.").arg(args[0]);
    inv.key = *key;
    return std::nullopt;
}

// Stores the path as given. Whether the file exists or is readable is not checked while the
// command line is read.
std::optional<QString> file(const QStringList& args, Invocation& inv) {
    inv.file = args[0];
    return std::nullopt;
}

// Bit 0 drives output 1, so for example "0b1010" (10) switches on outputs 2 and 4. 128 and above
// are refused because there are seven outputs.
std::optional<QString> bits(const QStringList& args, Invocation& inv) {
    const auto b = number(args[0], 0, 127);
    if (!b)
        return QStringLiteral("\"%1\" is not an output pattern 0-127 (decimal, 0x hexadecimal or "
                              "0b binary).")
            .arg(args[0]);
    inv.bits = static_cast<std::uint8_t>(*b);
    return std::nullopt;
}

// Each word must be an item number from 0 to 127, and the first bad one ends the reading with its
// message. No words leaves items empty, which config get takes as every item.
std::optional<QString> items(const QStringList& args, Invocation& inv) {
    for (const QString& w : args) {
        const auto item = number(w, 0, 127);
        if (!item) return QStringLiteral("\"%1\" is not an item number 0-127.").arg(w);
        inv.items.push_back(static_cast<std::uint8_t>(*item));
    }
    return std::nullopt;
}

// Expects exactly two words, item then value, both from 0 to 127. The item goes into the items
// vector as its only element, and the value into value.
std::optional<QString> itemValue(const QStringList& args, Invocation& inv) {
    const auto item = number(args[0], 0, 127);
    if (!item) return QStringLiteral("\"%1\" is not an item number 0-127.").arg(args[0]);
    const auto value = number(args[1], 0, 127);
    if (!value) return QStringLiteral("\"%1\" is not a value 0-127.").arg(args[1]);
    inv.items.push_back(static_cast<std::uint8_t>(*item));
    inv.value = static_cast<std::uint8_t>(*value);
    return std::nullopt;
}

// Takes no arguments of its own. It only checks that --osc was given, which works because
// parseCommandLine reads every option before calling readArgs. --osc 0 still counts as given,
// since the optional then holds 0.
std::optional<QString> serve(const QStringList&, Invocation& inv) {
    if (!inv.oscPort)
        return QStringLiteral("rx9ctl serve needs --osc PORT (see rx9ctl serve --help).");
    return std::nullopt;
}

// Joining with nothing and trimming detects arguments that are all blank. The words are then
// joined with single spaces, so "F0 7E" typed as one word or as two words gives the same text.
std::optional<QString> hex(const QStringList& args, Invocation& inv) {
    if (args.join(QString()).trimmed().isEmpty())
        return QStringLiteral("rx9ctl send needs the message's bytes (see rx9ctl send --help).");
    inv.hex = args.join(u' ');
    return std::nullopt;
}

} // namespace args

namespace {

// 1 to 86400 seconds, one day. 0 is refused; "0x3C" is accepted as 60.
std::optional<QString> readSeconds(const QString& value, Invocation& inv) {
    const auto s = number(value, 1, 24 * 3600);
    if (!s) return QStringLiteral("--seconds takes a whole number from 1 to 86400.");
    inv.seconds = *s;
    return std::nullopt;
}

// The accepted names come from watch::allKinds, so the list in the error message always matches
// what is accepted.
std::optional<QString> readFailOn(const QString& value, Invocation& inv) {
    QStringList kinds;
    for (watch::Kind k : watch::allKinds)
        kinds << QLatin1String(watch::kindName(k));
    // SkipEmptyParts drops the empty pieces between repeated commas, so "--fail-on ,," leaves
    // nothing and is refused with the list of kinds.
    const QStringList given = value.split(u',', Qt::SkipEmptyParts);
    if (given.isEmpty())
        return QStringLiteral("--fail-on takes a comma-separated list of kinds: %1.")
            .arg(kinds.join(QStringLiteral(", ")));
    // Every name is checked before any is stored, so a bad name leaves failOn untouched. Names are
    // trimmed, so "jump, repeat" is accepted.
    for (const QString& k : given)
        if (!kinds.contains(k.trimmed()))
            return QStringLiteral("--fail-on: \"%1\" is no kind of event (%2).")
                .arg(k, kinds.join(QStringLiteral(", ")));
    for (const QString& k : given)
        inv.failOn << k.trimmed();
    return std::nullopt;
}

// 1 to 60000 milliseconds. When the option is absent, stopMs stays empty and the watch uses its
// own default.
std::optional<QString> readStopMs(const QString& value, Invocation& inv) {
    const auto ms = number(value, 1, 60000);
    if (!ms) return QStringLiteral("--stop-ms takes a whole number of milliseconds, 1 to 60000.");
    inv.stopMs = *ms;
    return std::nullopt;
}

// Accepts any decimal number above 0 and up to one million. Written as !(ppm > 0) so that a NaN,
// for which every comparison is false, is refused as well. Infinity fails the upper bound.
std::optional<QString> readDriftPpm(const QString& value, Invocation& inv) {
    bool ok = false;
    const double ppm = value.toDouble(&ok);
    if (!ok || !(ppm > 0) || ppm > 1e6)
        return QStringLiteral("--drift-ppm takes a number of ppm above 0, up to 1000000.");
    inv.driftPpm = ppm;
    return std::nullopt;
}

// monitor::readNames parses the comma-separated kinds and directions and fills error when it
// fails. The option's name is put before that error so the user sees which option it came from.
std::optional<monitor::Named> readKinds(const QString& option, const QString& value, QString& why) {
    std::string error;
    const auto named = monitor::readNames(value.toStdString(), &error);
    if (!named) why = option + QStringLiteral(": ") + QString::fromStdString(error);
    return named;
}

// The result is stored in the optional directly, so inv.only holds a value only when --only was
// given and read. parseCommandLine relies on that for the --raw check.
std::optional<QString> readOnly(const QString& value, Invocation& inv) {
    QString why;
    inv.only = readKinds(QStringLiteral("--only"), value, why);
    if (!inv.only) return why;
    return std::nullopt;
}

// hide is not optional: without --hide it keeps a default Named. That is why the --raw check asks
// whether --hide was given instead of looking at inv.hide.
std::optional<QString> readHide(const QString& value, Invocation& inv) {
    QString why;
    const auto named = readKinds(QStringLiteral("--hide"), value, why);
    if (!named) return why;
    inv.hide = *named;
    return std::nullopt;
}

// An ISO date and time with an offset is converted to local time. Without an offset, Qt already
// reads it as local time.
std::optional<QString> readTime(const QString& value, Invocation& inv) {
    const QDateTime t = QDateTime::fromString(value, Qt::ISODate);
    if (!t.isValid())
        return QStringLiteral("--time takes an ISO-8601 date and time, such as "
                              "2026-12-13T18:30:00.");
    // The unit keeps local time.
    inv.time = t.toLocalTime();
    // The year is checked after the conversion to local time, so an instant given with an offset
    // is judged by the local year the unit would keep.
    if (inv.time->date().year() < 2000 || inv.time->date().year() > 2099)
        return QStringLiteral("--time: the unit's clock keeps the years 2000 to 2099.");
    return std::nullopt;
}

// The range includes 0, which the serve command takes as "any free port".
std::optional<QString> readOscPort(const QString& value, Invocation& inv) {
    const auto port = number(value, 0, 65535);
    if (!port)
        return QStringLiteral("--osc takes a UDP port number, 1 to 65535 (0: any free one).");
    inv.oscPort = *port;
    return std::nullopt;
}

// Blank pieces are dropped and the rest trimmed, so "a, b,,c" gives three entries. Each use
// appends to allow, which together with repeatable in the option table lets --allow be given
// several times. Addresses are not checked while the command line is read.
std::optional<QString> readAllow(const QString& value, Invocation& inv) {
    QStringList entries;
    for (const QString& e : value.split(u','))
        if (!e.trimmed().isEmpty()) entries << e.trimmed();
    if (entries.isEmpty()) return QStringLiteral("--allow needs an address or a CIDR range.");
    inv.allow << entries;
    return std::nullopt;
}

// The options that select the ports, which every command takes.
bool isPortOption(const QString& name) {
    return name == QStringLiteral("--in") || name == QStringLiteral("--out") ||
           name == QStringLiteral("--simulate");
}

} // namespace

// Built once as a static. scan searches it by exact name, and a later row with the same name would
// win because the search does not stop at the first match.
const std::vector<OptionSpec>& optionTable() {
    static const std::vector<OptionSpec> options{
        {"--in", true,
         [](const QString& v, Invocation& inv) -> std::optional<QString> {
             // Rejects an empty name such as "--in=" or --in "". An empty in means the remembered
             // ports, so accepting it would hide the mistake.
             if (v.isEmpty()) return QStringLiteral("--in needs a port name.");
             inv.in = v;
             return std::nullopt;
         }},
        {"--out", true,
         [](const QString& v, Invocation& inv) -> std::optional<QString> {
             if (v.isEmpty()) return QStringLiteral("--out needs a port name.");
             inv.out = v;
             return std::nullopt;
         }},
        {"--simulate", false,
         [](const QString&, Invocation& inv) -> std::optional<QString> {
             // Flags take no value. Giving a flag twice is accepted, because scan only refuses
             // repeats of options that take a value.
             inv.simulate = true;
             return std::nullopt;
         }},
        {"--json", false,
         [](const QString&, Invocation& inv) -> std::optional<QString> {
             inv.json = true;
             return std::nullopt;
         }},
        {"--dry-run", false,
         [](const QString&, Invocation& inv) -> std::optional<QString> {
             inv.dryRun = true;
             return std::nullopt;
         }},
        {"--raw", false,
         [](const QString&, Invocation& inv) -> std::optional<QString> {
             inv.raw = true;
             return std::nullopt;
         }},
        {"--csv", false,
         [](const QString&, Invocation& inv) -> std::optional<QString> {
             inv.csv = true;
             return std::nullopt;
         }},
        {"--syx", true,
         [](const QString& v, Invocation& inv) -> std::optional<QString> {
             if (v.isEmpty()) return QStringLiteral("--syx needs a file name.");
             inv.syxFile = v;
             return std::nullopt;
         }},
        {"--only", true, readOnly},
        {"--hide", true, readHide},
        {"--seconds", true, readSeconds},
        {"--time", true, readTime},
        {"--log", true,
         [](const QString& v, Invocation& inv) -> std::optional<QString> {
             if (v.isEmpty()) return QStringLiteral("--log needs a file name.");
             inv.logFile = v;
             return std::nullopt;
         }},
        {"--fail-on", true, readFailOn},
        {"--osc", true, readOscPort},
        {"--bind", true,
         [](const QString& v, Invocation& inv) -> std::optional<QString> {
             // Stored trimmed. An address of only spaces is refused, so that an empty bind keeps
             // its meaning of loopback.
             if (v.trimmed().isEmpty()) return QStringLiteral("--bind needs an address.");
             inv.bind = v.trimmed();
             return std::nullopt;
         }},
        {"--allow", true, readAllow, true},
        {"--allow-control", false,
         [](const QString&, Invocation& inv) -> std::optional<QString> {
             inv.allowControl = true;
             return std::nullopt;
         }},
        {"--stop-ms", true, readStopMs},
        {"--drift-ppm", true, readDriftPpm},
    };
    return options;
}

// Searches commandTable linearly and returns the first entry for that command, or nullptr when
// none is listed.
const CommandEntry* findCommand(Command command) {
    for (const CommandEntry& c : commandTable())
        if (c.command == command) return &c;
    return nullptr;
}

namespace {

// The command line cut into words and options, before any command is known.
struct Scanned {
    // The words that do not start with "--", in order: the command, its sub-command if any, then
    // the arguments.
    QStringList words;
    // Each option given, with its value ("" for a flag), in the order given.
    std::vector<std::pair<const OptionSpec*, QString>> given;
    // Set when --help or -h appears anywhere, except as the value of an option.
    bool wantHelp = false;
    // Set when --version appears anywhere, except as the value of an option.
    bool wantVersion = false;
    // What is wrong with the options, when something is.
    QString problem;
};

// Reads the command line without knowing the command. Options are matched against the whole option
// table; whether the command takes them is decided later. Scanning stops at the first problem.
Scanned scan(const QStringList& args) {
    Scanned r;
    for (qsizetype i = 0; i < args.size(); ++i) {
        QString a = args[i];
        // Tested before the value handling, but a value-taking option consumes the next argument
        // first. So "--in --help" names a port "--help" instead of asking for help.
        if (a == QStringLiteral("--help") || a == QStringLiteral("-h")) {
            r.wantHelp = true;
            continue;
        }
        if (a == QStringLiteral("--version")) {
            r.wantVersion = true;
            continue;
        }
        // Anything not starting with "--" is a word, including "-x", "-5" and "-". Only "-h" is
        // treated specially.
        if (!a.startsWith(QStringLiteral("--"))) {
            r.words << a;
            continue;
        }
        QString value;
        bool hasValue = false;
        // The option name always starts with "--", so an '=' is never at index 0. "--seconds=5"
        // splits at the first '=' into "--seconds" and "5".
        if (const auto eq = a.indexOf(u'='); eq > 0) {
            value = a.mid(eq + 1);
            a = a.left(eq);
            hasValue = true;
        }
        const OptionSpec* option = nullptr;
        for (const OptionSpec& o : optionTable())
            if (a == QLatin1String(o.name)) option = &o;
        // A flag written with "=" is reported as unknown, together with the argument exactly as
        // typed, for example "--json=1".
        if (!option || (!option->takesValue && hasValue)) {
            r.problem = QStringLiteral("Unknown option ") + args[i] +
                        QStringLiteral(" (see rx9ctl --help).");
            return r;
        }
        if (option->takesValue && !hasValue) {
            if (i + 1 >= args.size()) {
                r.problem = a + QStringLiteral(" needs a value.");
                return r;
            }
            // The next argument is taken as the value whatever it looks like, so "--log --json"
            // logs to a file named "--json".
            value = args[++i];
        }
        // A second use of a value-taking option is refused unless the option is repeatable, so
        // "--seconds 5 --seconds 6" fails. Flags may repeat.
        for (const auto& g : r.given)
            if (g.first == option && option->takesValue && !option->repeatable) {
                r.problem = a + QStringLiteral(" is given twice.");
                return r;
            }
        r.given.emplace_back(option, value);
    }
    return r;
}

} // namespace

// Reads the words and options, then the command's row of the table decides what it takes.
Parsed parseCommandLine(const QStringList& args) {
    // The order of checks decides what wins. Option problems come first, then help, then version,
    // then the command. So "--bogus --help" reports the bad option, and "--help --version" prints
    // help.
    Invocation inv;
    const Scanned scanned = scan(args);
    if (!scanned.problem.isEmpty()) return usage(scanned.problem);
    const QStringList& words = scanned.words;
    const auto& given = scanned.given;
    const bool wantHelp = scanned.wantHelp;
    const bool wantVersion = scanned.wantVersion;
    // Help goes to the first word only, so "rx9ctl config set --help" shows the whole config text.
    if (wantHelp) return help(words.isEmpty() ? QString() : words.front());
    if (wantVersion) {
        Parsed p;
        p.kind = Parsed::Kind::version;
        // As rx9panel --version prints it: the program's name and the project's version.
        p.text = QStringLiteral("rx9ctl " RX9_VERSION_TEXT "\n");
        return p;
    }
    if (words.isEmpty()) return usage(QStringLiteral("No command given (see rx9ctl --help)."));

    // Tells whether an option was given at all, by name. This is used where the invocation's value
    // cannot tell "absent" from "default".
    const auto has = [&given](const char* name) {
        return std::any_of(given.begin(), given.end(),
                           [name](const auto& g) { return QLatin1String(g.first->name) == name; });
    };
    // Checked before the command is known, so it applies to every command.
    if (has("--simulate") && (has("--in") || has("--out")))
        return usage(QStringLiteral("--simulate takes no --in or --out."));

    const QString command = words.front();
    QString name = command;
    QStringList rest = words.mid(1);
    // Sub-commands: rtc set, gpo write|out|clear, config get|set|save|load|diff.
    const bool grouped =
        std::any_of(commandTable().begin(), commandTable().end(), [&command](const CommandEntry& c) {
            return QString::fromLatin1(c.name).startsWith(command + u' ');
        });
    if (grouped) {
        if (rest.isEmpty())
            return usage(QStringLiteral("rx9ctl %1 needs a sub-command (see rx9ctl %1 --help).")
                             .arg(command));
        // takeFirst removes the sub-command from rest, so rest keeps only the arguments. The full
        // name, such as "gpo out", is what the table is searched for.
        name = command + u' ' + rest.takeFirst();
    }
    const CommandEntry* entry = nullptr;
    // Exact names only. "config frob" is reported as the unknown command "config frob".
    for (const CommandEntry& c : commandTable())
        if (name == QLatin1String(c.name)) entry = &c;
    if (!entry)
        return usage(QStringLiteral("Unknown command \"%1\" (see rx9ctl --help).").arg(name));
    inv.command = entry->command;

    // Options are applied in the order given. Each is checked against the command's own list
    // before its value is read, so "status --seconds 0" fails on "takes no --seconds" rather than
    // on the value.
    for (const auto& [option, value] : given) {
        const QString optionName = QLatin1String(option->name);
        if (!isPortOption(optionName) &&
            std::none_of(entry->options.begin(), entry->options.end(),
                         [&optionName](const char* o) { return optionName == QLatin1String(o); }))
            return usage(QStringLiteral("rx9ctl %1 takes no %2.").arg(name, optionName));
        if (const auto why = option->read(value, inv)) return usage(*why);
    }
    // maxArgs of -1 lifts the upper bound. The message points to the group's help, for example
    // "rx9ctl gpo --help", since help is keyed by the first word.
    if (rest.size() < entry->minArgs || (entry->maxArgs >= 0 && rest.size() > entry->maxArgs))
        return usage(QStringLiteral("Wrong number of arguments for rx9ctl %1 (see rx9ctl %2 "
                                    "--help).")
                         .arg(name, command));
    // Runs after every option has been read, so readArgs can depend on options. args::serve does
    // this with --osc.
    if (const auto why = entry->readArgs(rest, inv)) return usage(*why);
    // Checked last, because --only and --raw can come in either order on the command line.
    if (inv.raw && (inv.only || has("--hide") || inv.csv))
        return usage(QStringLiteral("--raw prints the blocks as they crossed, which have no "
                                    "kind: it takes no --only, --hide or --csv."));

    // Only a fully read command line reaches here. The invocation is returned by value with every
    // option and argument applied.
    Parsed p;
    p.kind = Parsed::Kind::run;
    p.invocation = inv;
    return p;
}

} // namespace ctl
