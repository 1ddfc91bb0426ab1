// Answers every message box and file dialog of a screenshot run, so that nothing blocks.
#include "shotdialogs.h"

void ShotDialogs::message(const QString& text) {
    shown << text;
}

QString ShotDialogs::openFile(const QString&, const QString&, const QString&, const QString&) {
    return answer;
}

QString ShotDialogs::saveFile(const QString&, const QString&, const QString&, const QString&) {
    return {};
}
