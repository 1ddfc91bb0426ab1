// Writes a whole file so that a failure at any point (a full disk, a lost folder) leaves the
// previous file as it was.
#pragma once

#include <QByteArray>
#include <QString>

namespace atomicsave {

// Writes contents to path in place of the old file. On failure the old file is untouched,
// nothing new is left behind, and error (where given) holds a sentence for the user.
bool write(const QString& path, const QByteArray& contents, QString* error = nullptr);

} // namespace atomicsave
