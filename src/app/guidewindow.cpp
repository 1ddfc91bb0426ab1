// The Panel Guide window: the guide to the panel for its users, built into the program.
#include "app/guidewindow.h"

#include <QFile>
#include <QTextBrowser>

// Outside any namespace, as Qt's resource initialiser requires.
static void initGuideResource() {
    Q_INIT_RESOURCE(guide);
}

GuideWindow::GuideWindow(QWidget* parent) : QMainWindow(parent) {
    setWindowTitle(QStringLiteral("Panel Guide"));
    m_browser = new QTextBrowser(this);
    m_browser->setObjectName(QStringLiteral("guideText"));
    // Links in the guide lead out of the program, to the web or a file: the desktop opens them.
    m_browser->setOpenExternalLinks(true);
    setCentralWidget(m_browser);
    resize(760, 680);

    const QString text = guideText();
    if (text.isEmpty())
        m_browser->setPlainText(QStringLiteral("The guide is missing from this build of the "
                                               "panel. It is docs/guide.md in the sources."));
    else
        m_browser->setMarkdown(text);
}

QString GuideWindow::guideText() {
    initGuideResource();
    QFile file(QStringLiteral(":/guide/guide.md"));
    if (!file.open(QIODevice::ReadOnly)) return {};
    return QString::fromUtf8(file.readAll());
}
