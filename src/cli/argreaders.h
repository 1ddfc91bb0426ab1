// The readers of rx9ctl's command arguments, which the command table names.
#pragma once

#include "cli/commandline.h"

#include <QString>
#include <QStringList>

#include <optional>

namespace ctl::args {

// Each reads its command's arguments (already counted) into inv; a sentence on what is wrong,
// or none.
std::optional<QString> none(const QStringList& args, Invocation& inv);
std::optional<QString> timecode(const QStringList& args, Invocation& inv);
std::optional<QString> key(const QStringList& args, Invocation& inv);
std::optional<QString> file(const QStringList& args, Invocation& inv);
std::optional<QString> bits(const QStringList& args, Invocation& inv);
std::optional<QString> items(const QStringList& args, Invocation& inv);
std::optional<QString> itemValue(const QStringList& args, Invocation& inv);
std::optional<QString> hex(const QStringList& args, Invocation& inv);
// serve takes no arguments, and needs --osc.
std::optional<QString> serve(const QStringList& args, Invocation& inv);

} // namespace ctl::args
