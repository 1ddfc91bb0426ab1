// rx9ctl's command line: the input is the arguments, each ended by a zero byte (the last one by
// the end of the input), read by the parser rx9ctl runs. Whatever it accepts is in range for
// the command that takes it; whatever it refuses or answers with help says so in a text.
#include "fuzzcheck.h"

#include "cli/commandline.h"

#include <QStringList>

namespace {

// Returns false at the first of kind, text or the listed invocation fields that differs.
bool sameParse(const ctl::Parsed& a, const ctl::Parsed& b) {
    if (a.kind != b.kind || a.text != b.text) return false;
    const ctl::Invocation& x = a.invocation;
    const ctl::Invocation& y = b.invocation;
    return x.command == y.command && x.in == y.in && x.out == y.out && x.simulate == y.simulate &&
           x.json == y.json && x.dryRun == y.dryRun && x.raw == y.raw && x.seconds == y.seconds &&
           x.timecode == y.timecode && x.key == y.key && x.time == y.time &&
           x.file == y.file && x.bits == y.bits && x.items == y.items && x.value == y.value &&
           x.hex == y.hex;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    QStringList args;
    std::size_t start = 0;
    // i runs up to size itself, so the last argument, ended by the input's end rather than by a
    // zero, is taken too.
    for (std::size_t i = 0; i <= size; ++i) {
        if (i == size || data[i] == 0) {
            // A zero always ends an argument, even an empty one, but the input's end adds one only
            // when bytes follow the last zero: a, zero, zero, b gives a, an empty argument and b,
            // while a, zero gives just a, and an empty input gives no arguments.
            if (i > start || i < size)
                args << QString::fromUtf8(reinterpret_cast<const char*>(data + start),
                                          static_cast<qsizetype>(i - start));
            start = i + 1;
        }
    }

    const ctl::Parsed parsed = ctl::parseCommandLine(args);
    // A second parse of the same list must match, so the parser may keep no state between calls.
    FUZZ_CHECK(sameParse(parsed, ctl::parseCommandLine(args)), "the same line parses two ways");
    // Refusals and help stop here; only their text is checked, and it must hold more than blanks.
    if (parsed.kind != ctl::Parsed::Kind::run) {
        FUZZ_CHECK(!parsed.text.trimmed().isEmpty(), "a refusal or help without a text");
        return 0;
    }

    const ctl::Invocation& inv = parsed.invocation;
    FUZZ_CHECK(!(inv.simulate && (!inv.in.isEmpty() || !inv.out.isEmpty())),
               "--simulate taken together with a port");
    // The seconds limit is one second to one day, 86400.
    if (inv.seconds) FUZZ_CHECK(*inv.seconds >= 1 && *inv.seconds <= 24 * 3600, "--seconds range");
    if (inv.time) {
        const int year = inv.time->date().year();
        FUZZ_CHECK(inv.time->isValid() && year >= 2000 && year <= 2099, "--time outside the clock");
    }
    // Items, the value and the output pattern must each fit seven bits, the range of a MIDI data
    // byte.
    for (std::uint8_t item : inv.items)
        FUZZ_CHECK(item <= 127, "an item over 127");
    FUZZ_CHECK(inv.value <= 127, "a value over 127");
    FUZZ_CHECK(inv.bits <= 127, "an output pattern over 127");

    switch (inv.command) {
    case ctl::Command::locate:
    case ctl::Command::genrst: {
        FUZZ_CHECK(ctl::isTimecode(inv.timecode), "a timecode the parser itself refuses");
        // Beyond isTimecode, each of the four fields must be two digits within its limit:
        // 01:02:03:04 passes, 1:02:03:04 fails on size, and 24:00:00:00 fails on the hour.
        const QStringList f = inv.timecode.split(u':');
        FUZZ_CHECK(f.size() == 4, "a timecode without four fields");
        const int limits[4] = {23, 59, 59, 29};
        for (int i = 0; i < 4; ++i) {
            bool ok = false;
            const int v = f[i].toInt(&ok);
            FUZZ_CHECK(ok && f[i].size() == 2 && v >= 0 && v <= limits[i], "a field out of range");
        }
        break;
    }
    case ctl::Command::key:
        FUZZ_CHECK(!unitcmd::keyName(inv.key).empty(), "a key outside the four");
        break;
    case ctl::Command::configSet:
        FUZZ_CHECK(inv.items.size() == 1, "config set without exactly one item");
        break;
    case ctl::Command::send:
        FUZZ_CHECK(!inv.hex.isEmpty(), "send without bytes");
        break;
    case ctl::Command::serve:
        FUZZ_CHECK(inv.oscPort && *inv.oscPort >= 0 && *inv.oscPort <= 65535,
                   "serve without a port in range");
        // An allow entry holding a comma would mean a list the parser left unsplit.
        for (const QString& a : inv.allow)
            FUZZ_CHECK(!a.isEmpty() && !a.contains(u','), "an empty or unsplit --allow entry");
        break;
    default:
        break;
    }
    return 0;
}
