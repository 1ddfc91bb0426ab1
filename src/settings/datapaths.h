// Where the panel, built or installed, finds its definition file and keeps its preferences.
#pragma once

#include <QString>
#include <QStringList>

namespace datapaths {

// The folders searched for the definition file, in order: beside the program, the working
// folder, the data folder of an installation around the program (<prefix>/share/rx9panel for a
// program in <prefix>/bin), then the desktop's data folders for the application.
QStringList definitionFolders(const QString& programFolder, const QString& workingFolder);

// The definition file in the first of those folders that holds one; without any, the path beside
// the program, which the not-found message then names.
QString definitionFile(const QString& programFolder, const QString& workingFolder);

// The folder of rx-9.ini: the working folder when it already holds one, otherwise the user's
// configuration folder for the application (created when missing), so that a panel started from
// the desktop menu, whatever its working folder, keeps its preferences in one place.
QString preferencesFolder(const QString& workingFolder);

// The panel's rx-9.ini as another program finds it without creating anything: in the working
// folder when it holds one, otherwise in the panel's configuration folder (on Linux
// ~/.config/rx9panel). Empty when neither holds one.
QString panelPreferencesFile(const QString& workingFolder);

// The folder of the show log (the timecode watch's daily files): the panel's data folder on the
// desktop's data path (on Linux ~/.local/share/rx9panel). Empty when there is none.
QString showLogFolder();

} // namespace datapaths
