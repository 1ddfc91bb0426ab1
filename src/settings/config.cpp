// The preferences store: a fixed table of key/value pairs mirrored line by line in rx-9.ini.
#include "settings/config.h"

#include "utils/atomicsave.h"
#include "utils/qvsr.h"

#include <QDir>
#include <QFile>

#include <algorithm>

namespace {

bool hasLineBreak(const QString& s) {
    return s.contains(QLatin1Char('\n')) || s.contains(QLatin1Char('\r'));
}

} // namespace

config::config(const QString& folder) : folder(folder) {}

// File layout: exactly 256 lines in UTF-8, each ended by LF: key 0, value 0, key 1, value 1, ...
// A free pair is two empty lines. Reading also accepts CR LF (and any CRs before the LF).
void config::initconfig(const QString& baseName) {
    entries.fill(QString());
    found = false;
    const QString name = baseName + QStringLiteral(".ini");
    path = folder.isEmpty() ? name : QDir(folder).filePath(name);

    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return;
    for (int i = 0; i < entryCount && !file.atEnd(); ++i) {
        QByteArray line = file.readLine();
        if (line.endsWith('\n')) line.chop(1);
        // Every CR before the LF belongs to the line end: kept, a CR would end the entry, be
        // written back as part of the line end and read as another entry after the next save.
        while (line.endsWith('\r'))
            line.chop(1);
        entries[i] = QString::fromUtf8(line);
    }
}

int config::findconfig(const QString& key) {
    found = false;
    for (int k = 0; k < pairCount; ++k) {
        const QString& stored = entries[2 * k];
        if (stored.isEmpty()) return k;
        if (stored == key) {
            found = true;
            return k;
        }
    }
    return -1;
}

QString config::getstring(const QString& key) {
    const int k = findconfig(key);
    return found ? entries[2 * k + 1] : QString();
}

std::int32_t config::getint(const QString& key) {
    const QString text = getstring(key);
    return found ? qvsr::leadingNumber(text.toStdString()) : -1;
}

bool config::putconfig(const QString& key, const QString& value) {
    // An empty key could never be found again and would leave a value in a pair that reads as
    // free; a line break would shift every later entry of the file.
    if (key.isEmpty() || hasLineBreak(key) || hasLineBreak(value)) return false;
    const int k = findconfig(key);
    if (k < 0) return false;
    entries[2 * k] = key;
    if (entries[2 * k + 1] != value) {
        entries[2 * k + 1] = value;
        saveconfig();
    }
    return true;
}

bool config::putconfig(const QString& key, std::int32_t value) {
    return putconfig(key, QString::number(value));
}

void config::getwindowpoz(WindowPlacement& window, const QString& baseName) {
    const std::int32_t left = getint(baseName + QStringLiteral("_left"));
    if (found) window.setLeft(left);
    const std::int32_t top = getint(baseName + QStringLiteral("_top"));
    if (found) window.setTop(std::max(top, minimumTop));
}

void config::putwindowpoz(const WindowPlacement& window, const QString& baseName) {
    putconfig(baseName + QStringLiteral("_left"), window.left());
    putconfig(baseName + QStringLiteral("_top"), window.top());
}

bool config::saveconfig() {
    if (path.isEmpty()) return false;
    // The new contents go to a temporary file that replaces the old one only once complete,
    // so a failure or crash mid-write never leaves a cut or empty preferences file.
    QByteArray contents;
    for (const QString& entry : entries) {
        contents += entry.toUtf8();
        contents += '\n';
    }
    if (!atomicsave::write(path, contents)) return false;
    ++writes;
    return true;
}
