// The GPO event file (.qvt): three configuration lines, the locate point, the output names,
// then one line per event, each a tab-separated line as the lists write them.
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <optional>

struct GpoEventFile {
    QStringList config;            // lines 1–3 (a short file has fewer)
    std::optional<QString> locate; // line 4
    std::optional<QString> names;  // line 5
    QStringList events;            // lines 6 …

    // The lines in file order.
    QStringList lines() const;
    // Text lines split at CR, LF or CR LF; a final line ending does not start another line.
    static QStringList splitLines(const QByteArray& data);
    static GpoEventFile fromLines(const QStringList& lines);
    static GpoEventFile parse(const QByteArray& data);
    // Every line followed by "\n" (written as the platform's line ending), UTF-8.
    QByteArray format() const;

    // Replaces the file at path as a whole: a failure (a full disk, a missing folder) leaves
    // any previous file untouched, and error (where given) says why.
    bool save(const QString& path, QString* error = nullptr) const;
    // Nothing when the file does not exist or cannot be read.
    static std::optional<GpoEventFile> load(const QString& path);
};
