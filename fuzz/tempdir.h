// The temporary folder of the fuzz targets that write files: in memory (/dev/shm) where the
// system has it. QSaveFile syncs every file it commits, which on a disk costs milliseconds an
// input and made the preferences target run a few hundred inputs a second.
#pragma once

#include <QDir>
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
