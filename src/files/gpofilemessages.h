// The GPO messages of a whole GPO event file, after a check of the whole file: the configuration
// body and one body per event, as the GPO editor sends them after loading the same file. Pure,
// no I/O.
#pragma once

#include "files/gpoeventfile.h"
#include "protocol/gpomessages.h"

#include <QString>

#include <optional>
#include <vector>

namespace gpomsg {

struct FileMessages {
    // Empty when the file can be sent; otherwise why nothing may be sent, naming the line.
    QString problem;
    Bytes config;
    std::vector<Bytes> events;
};

// The first place where a file departs from the GPO event file's layout: its line (from 1) and
// what is wrong there.
struct FileProblem {
    int line = 0;
    QString what;
};

// The mask of a tab-separated row: label or timecode, description, then seven marks ("X",
// letter case ignored, ticks that output).
std::uint8_t rowmask(const QString& line);
// The first field of a row.
QString rowlabel(const QString& line);

// Checks every line: the three configuration rows by their labels, with at most seven marks
// each "X" or blank; the locate point and every event time as times the unit takes; at most
// seven output names; at most maxEvents events.
std::optional<FileProblem> fileProblem(const GpoEventFile& file);

// Everything checked before the first message, so a refused file sends nothing at all.
FileMessages fileMessages(const GpoEventFile& file);

} // namespace gpomsg
