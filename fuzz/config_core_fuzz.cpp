// The preferences file as found beside the program, through its reader only: read once, then
// looked up. The config target also saves it, reads it back and puts a value.
#include "fuzzcheck.h"
#include "tempdir.h"

#include "settings/config.h"
#include "utils/qvsr.h"

#include <QFile>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    writeFuzzInput(QStringLiteral("rx-9.ini"), bytes);
    const QTemporaryDir& dir = fuzzTempDir();
    config c(dir.path());
    c.initconfig(QStringLiteral("rx-9"));

    // Every line keeps its place: a line that merged with the next or split in two would pair
    // every later key with another key's value. Lines end at LF; the CRs before it belong to
    // the line end. Lines past the table's 256 are not read.
    const QList<QByteArray> lines = bytes.split('\n');
    const auto& entries = c.parray();
    for (int i = 0; i < config::entryCount; ++i) {
        QByteArray line = i < lines.size() ? lines[i] : QByteArray();
        while (line.endsWith('\r'))
            line.chop(1);
        FUZZ_CHECK(entries[static_cast<std::size_t>(i)] == QString::fromUtf8(line),
                   "an entry is not its line of the file");
    }

    // Lookups see the pairs up to the first free one; a key stored twice reads the first.
    int firstFree = -1;
    for (int k = 0; k < config::pairCount; ++k) {
        const QString& key = entries[2 * static_cast<std::size_t>(k)];
        if (key.isEmpty()) {
            firstFree = k;
            break;
        }
        const int pair = c.findconfig(key);
        FUZZ_CHECK(c.cfound() && pair >= 0 && pair <= k &&
                       entries[2 * static_cast<std::size_t>(pair)] == key,
                   "a stored key is not found in its first pair");
        const QString& value = entries[2 * static_cast<std::size_t>(pair) + 1];
        FUZZ_CHECK(c.getstring(key) == value, "a key reads another pair's value");
        FUZZ_CHECK(c.getint(key) == qvsr::leadingNumber(value.toStdString()),
                   "a key's number is not its value's");
    }
    // A key the file cannot hold (it has a line feed) is absent: it gets the first free pair.
    const QString absent = QStringLiteral("\n");
    FUZZ_CHECK(c.findconfig(absent) == firstFree && !c.cfound(),
               "an absent key is not given the first free pair");
    FUZZ_CHECK(c.getstring(absent).isEmpty() && c.getint(absent) == -1,
               "an absent key reads a value");
    return 0;
}
