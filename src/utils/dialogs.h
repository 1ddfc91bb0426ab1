// The one seam for message boxes and file dialogs: windows call these functions, tests install
// a handler that answers them, so no test ever blocks on a dialog.
#pragma once

#include <QList>
#include <QString>
#include <QStringList>

class QWidget;

class DialogHandler {
public:
    virtual ~DialogHandler() = default;
    virtual void message(const QString& text) = 0;
    // An empty result means the dialog was cancelled.
    virtual QString openFile(const QString& title, const QString& folder, const QString& filter,
                             const QString& suggestedName) = 0;
    virtual QString saveFile(const QString& title, const QString& folder, const QString& filter,
                             const QString& suggestedName) = 0;
    // A list of rows under column headers, below a line of text. With acceptText it asks and
    // answers true when the user pressed that button; without, it only shows the list. A
    // handler that does not show lists declines every one.
    virtual bool showTable(const QString& title, const QString& text, const QStringList& headers,
                           const QList<QStringList>& rows, const QString& acceptText) {
        Q_UNUSED(title)
        Q_UNUSED(text)
        Q_UNUSED(headers)
        Q_UNUSED(rows)
        Q_UNUSED(acceptText)
        return false;
    }
};

namespace dialogs {

// The handler in use; the default one shows real Qt dialogs.
DialogHandler& handler();
// Installs a handler (a test's); nullptr returns to the real dialogs.
void setHandler(DialogHandler* h);

// Shows text in a message box. Only one box is up at a time: a message that comes while one is
// shown (a unit repeating a bad message, through the events the box lets pass) opens nothing
// then. Once the box is closed, each text that came meanwhile is shown once more, with how many
// times it came; the first box is always shown as it is.
void message(const QString& text);

} // namespace dialogs
