// The temporary folder of the fuzz targets that write files: in memory (/dev/shm) where the
// system has it. QSaveFile syncs every file it commits, which on a disk costs milliseconds an
// input and made the preferences target run a few hundred inputs a second.
#pragma once

#include "fuzzcheck.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

inline const QTemporaryDir& fuzzTempDir() {
    static const QTemporaryDir dir([] {
        const QFileInfo memory(QStringLiteral("/dev/shm"));
        const QString parent =
            memory.isDir() && memory.isWritable() ? memory.filePath() : QDir::tempPath();
        return parent + QStringLiteral("/rx9fuzz-XXXXXX");
    }());
    return dir;
}

// Writes one input to a file of the temporary folder and returns the file's path.
inline QString writeFuzzInput(const QString& name, const QByteArray& bytes) {
    const QTemporaryDir& dir = fuzzTempDir();
    FUZZ_CHECK(dir.isValid(), "no temporary folder");
    const QString path = dir.filePath(name);
    QFile f(path);
    FUZZ_CHECK(f.open(QIODevice::WriteOnly | QIODevice::Truncate), "cannot write the input");
    FUZZ_CHECK(f.write(bytes) == bytes.size(), "cannot write the input");
    return path;
}
