// Whole-file writes through QSaveFile, checked at every step.
#include "utils/atomicsave.h"

#include <QSaveFile>

namespace atomicsave {

bool write(const QString& path, const QByteArray& contents, QString* error) {
    QSaveFile file(path);
    auto fail = [&]() {
        if (error) *error = file.errorString();
        file.cancelWriting();
        return false;
    };
    if (!file.open(QIODevice::WriteOnly)) return fail();
    // commit() does not notice a write that fails while its buffer is flushed (a full disk) and
    // would put the cut file in place; so flush first and give up on any error.
    if (file.write(contents) != contents.size() || !file.flush() ||
        file.error() != QFileDevice::NoError)
        return fail();
    if (!file.commit()) {
        if (error) *error = file.errorString();
        return false;
    }
    return true;
}

} // namespace atomicsave
