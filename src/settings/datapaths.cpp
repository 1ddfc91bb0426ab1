// Where the panel, built or installed, finds its definition file and keeps its preferences.
#include "settings/datapaths.h"

#include "files/definitionfile.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

namespace datapaths {

namespace {

QString definitionName() {
    return QString::fromLatin1(DefinitionFile::fileName.data(),
                               static_cast<qsizetype>(DefinitionFile::fileName.size()));
}

} // namespace

QStringList definitionFolders(const QString& programFolder, const QString& workingFolder) {
    QStringList folders{programFolder, workingFolder,
                        QDir::cleanPath(programFolder + QStringLiteral("/../share/rx9panel"))};
    folders += QStandardPaths::standardLocations(QStandardPaths::AppDataLocation);
    folders.removeDuplicates();
    return folders;
}

QString definitionFile(const QString& programFolder, const QString& workingFolder) {
    for (const QString& folder : definitionFolders(programFolder, workingFolder)) {
        const QString path = QDir(folder).filePath(definitionName());
        if (QFileInfo(path).isFile()) return path;
    }
    return QDir(programFolder).filePath(definitionName());
}

QString preferencesFolder(const QString& workingFolder) {
    if (QFileInfo(QDir(workingFolder).filePath(QStringLiteral("rx-9.ini"))).isFile())
        return workingFolder;
    const QString own = QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation);
    // Without a home folder there is no such place; the working folder is then the only one.
    if (own.isEmpty() || !QDir().mkpath(own)) return workingFolder;
    return own;
}

QString panelPreferencesFile(const QString& workingFolder) {
    const QString name = QStringLiteral("rx-9.ini");
    const QString here = QDir(workingFolder).filePath(name);
    if (QFileInfo(here).isFile()) return here;
    // The folder preferencesFolder gives the panel, named without the program's own name.
    const QString generic = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
    if (generic.isEmpty()) return {};
    const QString own = QDir(generic).filePath(QStringLiteral("rx9panel/") + name);
    return QFileInfo(own).isFile() ? own : QString();
}

QString showLogFolder() {
    return QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
}

} // namespace datapaths
