// GPO event file dialogs.
#include "gpo/qvtdialogs.h"

#include "utils/dialogs.h"

#include <QFileInfo>
#include <QStandardPaths>

namespace qvtdialogs {

namespace {

const QString filter = QStringLiteral("qvtxt (*.qvt)");

QString documents() {
    return QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
}

} // namespace

QString withQvtExtension(const QString& name) {
    // A folder on the way ("takes.qvt.d/show") says nothing about the file's own name.
    if (name.isEmpty() || QFileInfo(name).fileName().contains(".qvt", Qt::CaseInsensitive))
        return name;
    return name + ".qvt";
}

QString openqvtfile(const QString& base) {
    return dialogs::handler().openFile("Select a " + base + " file", documents(), filter,
                                       base + ".qvt");
}

QString saveasqvtfile(const QString& base) {
    return withQvtExtension(dialogs::handler().saveFile("Select a " + base + " file", documents(),
                                                        filter, base + ".qvt"));
}

} // namespace qvtdialogs
