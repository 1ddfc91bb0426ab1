// The show log: every timecode watch event as one line of JSON in a file per day,
// timecode-YYYY-MM-DD.jsonl, each line handed to the system as it is written. Old days are
// removed after a retention time. A folder that cannot be written (full disk, no rights) is
// reported once; the lines wait in memory and are tried again, and the panel goes on.
#pragma once

#include <QDate>
#include <QFile>
#include <QObject>
#include <QString>
#include <QTimer>

#include <deque>
#include <utility>

class ShowLog : public QObject {
    Q_OBJECT
public:
    static constexpr int defaultRetentionDays = 30;
    static constexpr int defaultRetryMs = 5000;
    // Lines kept while the folder cannot be written; older ones are dropped beyond this.
    static constexpr std::size_t maxPending = 10000;

    // An empty folder writes nothing.
    explicit ShowLog(const QString& folder = QString(), QObject* parent = nullptr);
    ~ShowLog() override;

    void setFolder(const QString& folder);
    const QString& folder() const { return dir; }
    // Days a log is kept; 0 keeps every log.
    void setRetentionDays(int days);
    int retentionDays() const { return keepDays; }
    // How long to wait before trying a failed write again.
    void setRetryMs(int ms) { retryMs = ms; }

    // Appends one line (without its line break) to the file of the day of wallMs, local time.
    void append(const QByteArray& line, qint64 wallMs);
    // The log of a day: timecode-YYYY-MM-DD.jsonl in the folder.
    QString fileFor(const QDate& day) const;
    // Removes the logs of days before today less the retention time; only files named as logs.
    void removeOld(const QDate& today);

    bool failing() const { return isFailing; }
    std::size_t pendingLines() const { return pending.size(); }
    // Lines dropped because too many waited.
    std::uint64_t droppedLines() const { return dropped; }

signals:
    // Once when writing starts to fail, with a sentence for the user.
    void problem(const QString& text);
    // Writing works again; every waiting line is written.
    void recovered();

private:
    void flushPending();
    bool writeLine(const QByteArray& line, qint64 wallMs);
    bool openDay(const QDate& day);

    QString dir;
    int keepDays = defaultRetentionDays;
    int retryMs = defaultRetryMs;
    QFile file;
    QDate fileDay;
    // The last write may have left part of a line: the next one starts on a line of its own.
    bool lineOpen = false;
    std::deque<std::pair<QByteArray, qint64>> pending;
    std::uint64_t dropped = 0;
    bool isFailing = false;
    QString lastError;
    QTimer retry;
};
