// The preferences file as found beside the program: read, saved, read again; and one value put
// and read back. The input is the file; its last two lines, when there are two, also serve as a
// key and a value to put. The reader alone, far faster, is the config_core target.
#include "fuzzcheck.h"
#include "tempdir.h"

#include "settings/config.h"

#include <QFile>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    writeFuzzInput(QStringLiteral("rx-9.ini"), bytes);
    const QTemporaryDir& dir = fuzzTempDir();

    config first(dir.path());
    first.initconfig(QStringLiteral("rx-9"));
    for (const QString& entry : first.parray())
        FUZZ_CHECK(!entry.contains(QLatin1Char('\n')), "an entry holds a line feed");
    FUZZ_CHECK(first.saveconfig(), "saving failed");

    config second(dir.path());
    second.initconfig(QStringLiteral("rx-9"));
    FUZZ_CHECK(second.parray() == first.parray(), "read -> save -> read changed the entries");
    FUZZ_CHECK(second.saveconfig(), "saving again failed");
    config third(dir.path());
    third.initconfig(QStringLiteral("rx-9"));
    FUZZ_CHECK(third.parray() == first.parray(), "a second save changed the entries");

    // Every key the file holds reads back its value, in both.
    for (int k = 0; k < config::pairCount; ++k) {
        const QString& key = first.parray()[2 * k];
        if (key.isEmpty()) break;
        const QString value = first.getstring(key);
        FUZZ_CHECK(first.cfound(), "a stored key is not found");
        FUZZ_CHECK(second.getstring(key) == value, "a key reads another value after the save");
    }

    // Put one value and read it back after a fresh read of the file.
    const QList<QByteArray> parts = bytes.split('\n');
    if (parts.size() >= 2) {
        const QString key = QString::fromUtf8(parts[parts.size() - 2]);
        const QString value = QString::fromUtf8(parts.last());
        const bool breaks = key.contains(QLatin1Char('\r')) || key.contains(QLatin1Char('\n')) ||
                            value.contains(QLatin1Char('\r')) || value.contains(QLatin1Char('\n'));
        const auto before = second.parray();
        const int pair = second.findconfig(key);
        const bool known = second.cfound();
        const bool taken = second.putconfig(key, value);
        if (key.isEmpty() || breaks) {
            FUZZ_CHECK(!taken, "a key or value that breaks the file was taken");
            FUZZ_CHECK(second.parray() == before, "a refused value changed the table");
        }
        if (taken) {
            FUZZ_CHECK(second.getstring(key) == value, "a put value does not read back");
            // A new key whose value equals what its free pair held (empty, or what a hand-edited
            // file left there) claims the pair in memory only: the value did not change, so the
            // file is not rewritten.
            if (!known && before[2 * static_cast<std::size_t>(pair) + 1] == value) return 0;
            config again(dir.path());
            again.initconfig(QStringLiteral("rx-9"));
            FUZZ_CHECK(again.parray() == second.parray(), "the file does not hold what was put");
            FUZZ_CHECK(again.getstring(key) == value, "a put value is not in the file");
        }
    }
    return 0;
}
