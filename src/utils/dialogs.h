// The one seam for message boxes and file dialogs: windows call these functions, tests install
// a handler that answers them, so no test ever blocks on a dialog.
#pragma once

#include <QString>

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
