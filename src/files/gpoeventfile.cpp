// Reading and atomic writing of GPO event files.
#include "files/gpoeventfile.h"

#include "utils/atomicsave.h"

#include <QFile>

// Config lines come first, then locate and names only when set, then the events. A file parsed
// from four lines therefore comes back as four lines, with no empty names line added.
QStringList GpoEventFile::lines() const {
    QStringList out = config;
    if (locate) out << *locate;
    if (names) out << *names;
    out << events;
    return out;
}

// Each CR, LF or CR LF ends exactly one line, and an empty line between two endings stays as an
// empty string. For example, "a\r\n\nb" gives "a", "", "b", and "a\n" gives only "a".
QStringList GpoEventFile::splitLines(const QByteArray& data) {
    const QString text = QString::fromUtf8(data);
    QStringList out;
    QString line;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c == '\r' || c == '\n') {
            out << line;
            line.clear();
            // Steps over the LF of a CR LF pair, so the pair does not also end an empty line.
            if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
        } else {
            line += c;
        }
    }
    // Text after the last ending is the final line. An empty remainder, from a file that ends in a
    // newline, adds nothing.
    if (!line.isEmpty()) out << line;
    return out;
}

// Up to three lines fill config, the next is locate, the next is names, and the rest are events.
// Four lines give three config lines, a locate point, no names and no events.
GpoEventFile GpoEventFile::fromLines(const QStringList& lines) {
    GpoEventFile f;
    qsizetype i = 0;
    for (; i < lines.size() && i < 3; ++i)
        f.config << lines[i];
    if (i < lines.size()) f.locate = lines[i++];
    if (i < lines.size()) f.names = lines[i++];
    for (; i < lines.size(); ++i)
        f.events << lines[i];
    return f;
}

GpoEventFile GpoEventFile::parse(const QByteArray& data) {
    return fromLines(splitLines(data));
}

QByteArray GpoEventFile::format() const {
    QByteArray out;
    for (const QString& line : lines()) {
        out += line.toUtf8();
        out += '\n';
    }
    return out;
}

bool GpoEventFile::save(const QString& path, QString* error) const {
    QByteArray data = format();
#if defined(Q_OS_WIN)
    // Each "\n" becomes "\r\n" here. splitLines reads both endings back to the same lines.
    data.replace("\n", "\r\n");
#endif
    return atomicsave::write(path, data, error);
}

std::optional<GpoEventFile> GpoEventFile::load(const QString& path) {
    QFile file(path);
    // A missing file and an unreadable one both give nothing, so callers cannot tell them apart.
    if (!file.exists() || !file.open(QIODevice::ReadOnly)) return std::nullopt;
    return parse(file.readAll());
}
