// The show log: a JSON Lines file per day, written line by line, with retention and retry.
#include "watch/showlog.h"

#include <QDateTime>
#include <QDir>
#include <QRegularExpression>

namespace {

// These names build each day's file in fileFor and the glob in removeOld; the regular expression
// in removeOld spells the same pattern out again, so changing one means changing the other.
const QString prefix = QStringLiteral("timecode-");
const QString suffix = QStringLiteral(".jsonl");

} // namespace

ShowLog::ShowLog(const QString& folder, QObject* parent) : QObject(parent), dir(folder) {
    // Single-shot: each failed flush starts the timer again, so retries stop on their own once a
    // flush succeeds.
    retry.setSingleShot(true);
    connect(&retry, &QTimer::timeout, this, &ShowLog::flushPending);
}

ShowLog::~ShowLog() = default;

// The file is closed and its day forgotten, so the next write opens the file in the new folder;
// lines already waiting are tried there at once.
void ShowLog::setFolder(const QString& folder) {
    if (folder == dir) return;
    file.close();
    fileDay = QDate();
    dir = folder;
    flushPending();
}

void ShowLog::setRetentionDays(int days) {
    // A negative number of days counts as 0, which keeps every log.
    keepDays = std::max(0, days);
}

QString ShowLog::fileFor(const QDate& day) const {
    return QDir(dir).filePath(prefix + day.toString(Qt::ISODate) + suffix);
}

void ShowLog::removeOld(const QDate& today) {
    if (dir.isEmpty() || keepDays <= 0) return;
    static const QRegularExpression name(
        QStringLiteral("^timecode-(\\d{4}-\\d{2}-\\d{2})\\.jsonl$"));
    // With 30 days kept, the log from 30 days before today stays and the one from 31 days before
    // is removed.
    const QDate oldest = today.addDays(-keepDays);
    const QDir d(dir);
    // The glob narrows the list and the expression checks the exact name, so a file such as
    // timecode-notes.jsonl is never removed.
    for (const QString& f : d.entryList({prefix + u'*' + suffix}, QDir::Files)) {
        const auto m = name.match(f);
        if (!m.hasMatch()) continue;
        const QDate day = QDate::fromString(m.captured(1), Qt::ISODate);
        if (day.isValid() && day < oldest) QFile::remove(d.filePath(f));
    }
}

void ShowLog::append(const QByteArray& line, qint64 wallMs) {
    if (dir.isEmpty()) return;
    pending.emplace_back(line, wallMs);
    // At maxPending + 1 lines the oldest is dropped and counted, so memory stays bounded while the
    // newest lines survive.
    if (pending.size() > maxPending) {
        pending.pop_front();
        ++dropped;
    }
    // While failing, the timer decides when to try again.
    if (!isFailing) flushPending();
}

void ShowLog::flushPending() {
    while (!pending.empty()) {
        // A line leaves the queue only after it is written, so lines stay in order and a failed
        // one is tried first next time.
        if (!writeLine(pending.front().first, pending.front().second)) {
            if (!isFailing) {
                isFailing = true;
                emit problem(QStringLiteral("The show log cannot be written (%1). The panel goes "
                                            "on, keeps the events in memory and tries again "
                                            "every %2 seconds.")
                                 .arg(lastError)
                                 .arg(std::max(1, retryMs / 1000)));
            }
            retry.start(retryMs);
            return;
        }
        pending.pop_front();
    }
    // recovered is emitted only once the whole queue is written, not at the first line that
    // succeeds.
    if (isFailing) {
        isFailing = false;
        emit recovered();
    }
}

bool ShowLog::openDay(const QDate& day) {
    file.close();
    // The day is cleared first, so a failure below leaves no file that writeLine would take as
    // open.
    fileDay = QDate();
    if (!QDir().mkpath(dir)) {
        lastError =
            QStringLiteral("the folder %1 cannot be made").arg(QDir::toNativeSeparators(dir));
        return false;
    }
    // Old logs are removed each time a day's file is opened: at the first write, at midnight, and
    // after a folder change or a failure.
    removeOld(day);
    file.setFileName(fileFor(day));
    // Unbuffered: each line goes to the system as it is written.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::Unbuffered)) {
        lastError =
            QDir::toNativeSeparators(file.fileName()) + QStringLiteral(": ") + file.errorString();
        return false;
    }
    fileDay = day;
    // A file that ends inside a line (a write cut short earlier) gets its line break first.
    lineOpen = false;
    if (file.size() > 0) {
        // A second handle reads the last byte, because the log itself is open for writing only.
        QFile tail(file.fileName());
        if (tail.open(QIODevice::ReadOnly) && tail.seek(file.size() - 1))
            lineOpen = tail.read(1) != "\n";
    }
    return true;
}

bool ShowLog::writeLine(const QByteArray& line, qint64 wallMs) {
    // The file follows the local date of each line's time, so a line stamped on another day
    // reopens that day's file.
    const QDate day = QDateTime::fromMSecsSinceEpoch(wallMs).date();
    if ((!file.isOpen() || day != fileDay) && !openDay(day)) return false;
    const QByteArray bytes = (lineOpen ? QByteArray("\n") : QByteArray()) + line + '\n';
    const qint64 before = file.size();
    if (file.write(bytes) == bytes.size()) {
        lineOpen = false;
        return true;
    }
    lastError =
        QDir::toNativeSeparators(file.fileName()) + QStringLiteral(": ") + file.errorString();
    // Take back a part line where the system allows; otherwise the next line starts afresh.
    if (!file.resize(before)) lineOpen = true;
    file.close();
    // Clearing the day makes the next try reopen the file from scratch.
    fileDay = QDate();
    return false;
}
