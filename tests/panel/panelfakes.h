// Recorders for the panel tests: the main window's host and a scripted keypad.
#pragma once

#include "panel/keybd.h"
#include "panel/keypadrunner.h"
#include "panel/mainhost.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <vector>

// Each override appends its name, with any argument, to calls, so tests compare the exact order of
// host calls; the two queries answer with portsOpen and portLost.
class FakeHost : public MainHost {
public:
    void midiStart() override { calls << QStringLiteral("midiStart"); }
    void midiSetvisible(bool visible) override {
        calls << QStringLiteral("midiSetvisible %1").arg(visible);
    }
    void midiTogvisible() override { calls << QStringLiteral("midiTogvisible"); }
    bool midiPortsOpen() const override {
        calls << QStringLiteral("midiPortsOpen");
        return portsOpen;
    }
    bool midiPortLost() const override {
        calls << QStringLiteral("midiPortLost");
        return portLost;
    }
    void configRqconfig() override { calls << QStringLiteral("configRqconfig"); }
    void configSetSumode(int mode) override {
        calls << QStringLiteral("configSetSumode %1").arg(mode);
    }
    void configUpdlit() override { calls << QStringLiteral("configUpdlit"); }
    void configShowSheet(QWidget* over) override {
        sheetOver = over;
        calls << QStringLiteral("configShowSheet");
    }
    void showGpo() override { calls << QStringLiteral("showGpo"); }

    bool portsOpen = false;
    bool portLost = false;
    // Set by configShowSheet to the widget the sheet is shown over.
    QWidget* sheetOver = nullptr;
    // Mutable because the const queries record themselves too.
    mutable QStringList calls;
};

// Answers the keypad's modal show with a script; records what the keypad showed on opening.
class ScriptedKeypad : public KeypadRunner {
public:
    // Records text, cursor and kvalid as the keypad opened, before the script runs; with no script
    // it returns at once and leaves the keypad as it was.
    void runModal(keybd& k) override {
        ++runs;
        shownText = k.text();
        shownCursor = k.cursor();
        shownKvalid = k.kvalid();
        if (script) script(k);
    }
    std::function<void(keybd&)> script;
    int runs = 0;
    QString shownText;
    // The defaults differ from what the tests expect at opening (cursor 3, kvalid false), so those
    // checks pass only if runModal ran.
    int shownCursor = -1;
    bool shownKvalid = true;
};
