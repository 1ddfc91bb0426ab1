// The open and save dialogs for GPO event files, through the application's dialog seam.
#pragma once

#include <QString>

namespace qvtdialogs {

// "Select a <base> file", filtered to .qvt files, starting in the Documents folder with the
// name <base>.qvt suggested. An empty result means the dialog was cancelled.
QString openqvtfile(const QString& base);
// As openqvtfile; a chosen file whose own name (not its folder) does not contain ".qvt" (in any
// letter case) gets it.
QString saveasqvtfile(const QString& base);
// The name rule of saveasqvtfile on its own.
QString withQvtExtension(const QString& name);

} // namespace qvtdialogs
