// The GPO messages a whole GPO event file makes: the configuration body and one body per event,
// as the GPO editor sends them after loading the same file. Pure, no I/O.
#pragma once

#include "files/gpoeventfile.h"
#include "protocol/gpomessages.h"

#include <QString>

#include <vector>

namespace gpomsg {

struct FileMessages {
    // Empty when the file can be sent; otherwise why nothing may be sent.
    QString problem;
    Bytes config;
    std::vector<Bytes> events;
};

// The mask of a tab-separated row: label or timecode, description, then seven marks ("X",
// letter case ignored, ticks that output).
std::uint8_t rowmask(const QString& line);
// The first field of a row.
QString rowlabel(const QString& line);

// Everything checked before the first message, so a refused file sends nothing at all.
FileMessages fileMessages(const GpoEventFile& file);

} // namespace gpomsg
