// The contents of the files the MIDI window writes from its two lists: the log in its text
// format (as "Save to midiio.txt" writes it), CSV, and a .syx file of the SysEx messages.
#pragma once

#include "midiwindow/monitorrows.h"

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <functional>
#include <vector>

class MonitorList;

namespace monitorfile {

enum class Format { text, csv, syx };
// By the file's ending: .csv and .syx (any case), anything else the text format.
Format formatOf(const QString& path);

enum class Scope {
    all,      // every row the list holds
    shown,    // the rows the filter lets through, each message of a folded row
    selected, // the selected rows, each message of a folded row
};
// The store ids a scope takes from a list, oldest first.
std::vector<std::uint64_t> idsOf(const MonitorList& list, Scope scope);

// One list's rows for a file: the store and the ids, oldest first.
struct Part {
    const MonitorRows& rows;
    std::vector<std::uint64_t> ids;
};

// The text format: the "Midi In" heading and its rows newest first, then "Midi Out" and its.
QByteArray text(const Part& in, const Part& out);
// CSV: a heading line, then a record a message, both lists merged by time, oldest first; lines
// end in CR LF. wallMs gives the wall clock of a monotonic time.
QByteArray csv(const Part& in, const Part& out, const std::function<qint64(std::int64_t)>& wallMs);
// The whole SysEx messages that crossed, both lists merged by time, oldest first, back to back;
// messages counts them.
QByteArray syx(const Part& in, const Part& out, std::size_t* messages = nullptr);

// The time a CSV record shows: local date and time with milliseconds.
QString csvTime(qint64 wallMs);

} // namespace monitorfile
