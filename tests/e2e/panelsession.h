// The whole panel as the program builds it, on a given MIDI service, with every dialog and the
// keypad answered by the test, and the user's actions on its windows.
#pragma once

#include "app/appcontext.h"
#include "panel/keypadrunner.h"
#include "utils/dialogs.h"

#include <QStringList>
#include <QTemporaryDir>

#include <functional>
#include <memory>

class keybd;
class MidiService;
class qvmenu;

// Records every message and list; the file dialogs answer with the paths set beforehand.
class DialogAnswers : public DialogHandler {
public:
    DialogAnswers() { dialogs::setHandler(this); }
    ~DialogAnswers() override { dialogs::setHandler(nullptr); }
    void message(const QString& text) override { messages << text; }
    QString openFile(const QString&, const QString&, const QString&, const QString&) override {
        return openAnswer;
    }
    QString saveFile(const QString&, const QString&, const QString&, const QString&) override {
        return saveAnswer;
    }
    // Lists that ask are answered with tableAnswer; each list's rows are kept.
    bool showTable(const QString&, const QString&, const QStringList&,
                   const QList<QStringList>& rows, const QString& acceptText) override {
        tables << rows;
        return !acceptText.isEmpty() && tableAnswer;
    }
    QStringList messages;
    QString openAnswer;
    QString saveAnswer;
    QList<QList<QStringList>> tables;
    bool tableAnswer = false;
};

// Each modal run of the keypad types the next queued timecode from its first digit and presses
// Return; with nothing queued it presses Escape.
class KeypadTyper : public KeypadRunner {
public:
    void runModal(keybd& keypad) override;
    QStringList queue;
    int runs = 0;
};

// Waits on the event loop until done() holds or timeoutMs passes; step() runs at once and then
// every 200 ms meanwhile. These are behaviour checks: the timeouts are generous.
bool eventually(const std::function<bool()>& done, const std::function<void()>& step = {},
                int timeoutMs = 20000);

class PanelSession {
public:
    // Writes rx-9.ini naming the two ports in a folder of its own, then builds the context.
    PanelSession(std::unique_ptr<MidiService> service, const QString& inPort,
                 const QString& outPort);
    ~PanelSession();
    PanelSession(const PanelSession&) = delete;
    PanelSession& operator=(const PanelSession&) = delete;

    // start(), then "Run" on the launcher.
    void run();

    AppContext& ctx() { return *context; }
    Main& main() { return context->main(); }
    const QString& folder() const { return prefsFolder; }

    // Front-panel keys of the main window: 0 right, 1 left, 2 up, 3 down.
    enum Key { Right = 0, Left = 1, Up = 2, Down = 3 };
    void pressKey(Key k);
    // A secondary-button press on the right key: the keypad, then a locate to what it returns.
    void locateTo(const QString& tc);
    // A press on the generator reset time: the keypad, then the new time to the unit.
    void setGeneratorReset(const QString& tc);
    void selectUserConfig(int index);
    // Picks a choice of the configuration window's menu that carries the caption; false when no
    // shown menu does.
    bool pickConfig(const QString& caption, int choice);
    // The configuration window's menu that carries the caption, or nullptr.
    qvmenu* configMenu(const QString& caption);

    // The monitor's extra requests.
    void requestDisplay();  // "Rq Disp Data"
    void requestGenReset(); // "Rq GenRst"
    void readPosition();    // "Rd Selected"

    QString disp();
    QString mpoz();
    QString mtcdisp();
    // Rows of the monitor's receive list, newest first.
    QStringList monitorIn();

    DialogAnswers dialogsSeen;
    KeypadTyper keypadTyper;

private:
    QTemporaryDir dir;
    QString prefsFolder;
    std::unique_ptr<AppContext> context;
};
