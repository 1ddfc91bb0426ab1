// Answers every message box and file dialog of a screenshot run, so that nothing blocks.
#include "shotdialogs.h"

#include "utils/tabledialog.h"

void ShotDialogs::message(const QString& text) {
    shown << text;
}

QString ShotDialogs::openFile(const QString&, const QString&, const QString&, const QString&) {
    return answer;
}

QString ShotDialogs::saveFile(const QString&, const QString&, const QString&, const QString&) {
    return saveAnswer;
}

bool ShotDialogs::showTable(const QString& title, const QString& text, const QStringList& headers,
                            const QList<QStringList>& rows, const QString& acceptText) {
    TableDialog dialog(title, text, headers, rows, acceptText);
    dialog.show();
    if (tablePicture) tablePicture(dialog);
    return false;
}
