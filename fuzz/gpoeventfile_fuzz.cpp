// The GPO event file as found on disk: load, save, load again. What the second load reads must be
// what the first one read, and saving that again must give the same bytes.
#include "fuzzcheck.h"
#include "tempdir.h"

#include "files/gpoeventfile.h"

#include <QCoreApplication>
#include <QFile>

namespace {

// Truncate matters because the same path serves every input: a shorter input would otherwise keep
// the tail of the one before. A failed open or short write aborts the run, so the path returned is
// always written in full.
QString writeFile(const QString& path, const QByteArray& data) {
    QFile f(path);
    FUZZ_CHECK(f.open(QIODevice::WriteOnly | QIODevice::Truncate), "cannot write the input file");
    FUZZ_CHECK(f.write(data) == data.size(), "cannot write the input file");
    return path;
}

QByteArray readFile(const QString& path) {
    QFile f(path);
    FUZZ_CHECK(f.open(QIODevice::ReadOnly), "the saved file cannot be read");
    return f.readAll();
}

} // namespace

// Both files sit in the one folder kept for the whole run, and each input overwrites them.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QTemporaryDir& dir = fuzzTempDir();
    FUZZ_CHECK(dir.isValid(), "no temporary folder");
    const QString in = dir.filePath(QStringLiteral("in.qvt"));
    const QString out = dir.filePath(QStringLiteral("out.qvt"));
    const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    writeFile(in, bytes);

    // The file exists, so load must give a value whatever its bytes hold.
    const std::optional<GpoEventFile> first = GpoEventFile::load(in);
    FUZZ_CHECK(first.has_value(), "an existing file did not load");
    const QStringList lines = first->lines();
    FUZZ_CHECK(first->config.size() <= 3, "more than three configuration lines");
    // The parts follow a fixed order: names need a locate line before them, and events need names.
    FUZZ_CHECK(!first->names || first->locate, "names without a locate line");
    FUZZ_CHECK(first->events.isEmpty() || first->names, "events before the names line");
    for (const QString& line : lines)
        FUZZ_CHECK(!line.contains(QLatin1Char('\r')) && !line.contains(QLatin1Char('\n')),
                   "a line holds a line end");
    // Splitting the raw bytes again must give the very lines the parts were built from.
    FUZZ_CHECK(lines == GpoEventFile::splitLines(bytes), "lines lost or added between the parts");

    QString error;
    FUZZ_CHECK(first->save(out, &error), "saving failed");
    const QByteArray saved = readFile(out);
    FUZZ_CHECK(saved == first->format(), "the file saved is not the text formatted");

    // The reload reads what save wrote, so a line that moves to another part or changes its text
    // shows in the checks below.
    const std::optional<GpoEventFile> second = GpoEventFile::load(out);
    FUZZ_CHECK(second.has_value(), "the saved file did not load");
    FUZZ_CHECK(second->lines() == lines, "load -> save -> load changed the lines");
    FUZZ_CHECK(second->locate == first->locate && second->names == first->names &&
                   second->config == first->config && second->events == first->events,
               "load -> save -> load moved a line to another part");
    FUZZ_CHECK(second->format() == saved, "saving twice gives different files");
    return 0;
}
