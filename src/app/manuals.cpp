// Help -> Manuals: pick a PDF manual and open it in the computer's default viewer.
#include "app/manuals.h"

#include "utils/dialogs.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QFileInfo>
#include <QUrl>

void openpdffile() {
    const QString file = dialogs::handler().openFile(QStringLiteral("Select a pdf file"),
                                                     QCoreApplication::applicationDirPath(),
                                                     QStringLiteral("PDFfile (*.pdf)"), QString());
    if (file.isEmpty() || !QFileInfo(file).isFile()) return;
    QDesktopServices::openUrl(QUrl::fromLocalFile(file));
}
