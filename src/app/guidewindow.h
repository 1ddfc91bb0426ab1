// The Panel Guide window: the guide to the panel for its users, built into the program.
#pragma once

#include <QMainWindow>
#include <QString>

class QTextBrowser;

class GuideWindow : public QMainWindow {
    Q_OBJECT
public:
    explicit GuideWindow(QWidget* parent = nullptr);

    QTextBrowser* browser() const { return m_browser; }

    // The guide's Markdown text as the program carries it; empty when it is missing.
    static QString guideText();

private:
    QTextBrowser* m_browser;
};
