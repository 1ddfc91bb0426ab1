// What the unit information and launcher windows need from the rest of the application.
#pragma once

#include <QDateTime>

class UnitInfoHost {
public:
    virtual ~UnitInfoHost() = default;
    // The MIDI window's output key is lit.
    virtual bool outputOpen() const = 0;
    // The MIDI window's fupdate flag: true pauses the display poll.
    virtual void setFupdate(bool on) = 0;
    // The computer's local date and time (tests set it).
    virtual QDateTime now() const { return QDateTime::currentDateTime(); }
};

class LauncherHost : public UnitInfoHost {
public:
    // Creates the main window if need be, shows it and hides it at once.
    virtual void showAndHideMain() = 0;
    // Hides the MIDI window, the unit information window and the GPO editor (creating each
    // first if it does not exist yet).
    virtual void hideOtherWindows() = 0;
    virtual void showAndHideUnitInfo() = 0;
    virtual void showMain() = 0;
    virtual void Midiclose() = 0;
    virtual void quit() = 0;
};
