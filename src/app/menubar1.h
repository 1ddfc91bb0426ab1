// The menu bar: six menus, their items and shortcuts, shared by every window that shows it.
#pragma once

#include <QObject>
#include <QString>

class QAction;
class QMenu;
class QMenuBar;
class QWidget;

// What the application-level items do; the application context implements it.
class MenuCommands {
public:
    virtual ~MenuCommands() = default;
    virtual void FileQuit() = 0;
    virtual void FileSaveSetup() = 0;
    virtual void FileLoadSetup() = 0;
    virtual void FileCompareSetup() = 0;
    virtual void FileRemoteControl() = 0;
    virtual void HelpManuals() = 0;
    virtual void HelpGuide() = 0;
    virtual void RefreshRevision() = 0;
    virtual void ViewMidi() = 0;
    virtual void RefreshUpdateConfig() = 0;
    virtual void ViewConfiguration() = 0;
    virtual void ViewFirmwareupdate() = 0;
    virtual void TestGPOout() = 0;
    virtual void ViewFlash() = 0;
    virtual void ViewGPO() = 0;
    virtual void ViewTimecodeLog() = 0;
    virtual void ViewBigTimecode() = 0;
};

class MenuBar1 : public QObject {
    Q_OBJECT
public:
    explicit MenuBar1(MenuCommands& commands, QObject* parent = nullptr);
    ~MenuBar1() override;

    // A menu bar holding the six menus, for one window (on macOS one bar serves the whole
    // application: call it with nullptr). The menus and their items are shared.
    QMenuBar* createBar(QWidget* window);

    // Registers every item's shortcut on a window, so that it works whichever window is active
    // even where that window shows no menu bar.
    void addShortcutsTo(QWidget* window);

    QMenu* FileMenu;
    QMenu* ViewMenu;
    QMenu* RefreshMenu;
    QMenu* TestMenu;
    QMenu* HelpMenu;
    QMenu* Menu;

    QAction* FileQuit;
    QAction* FileSaveSetup;
    QAction* FileLoadSetup;
    QAction* FileCompareSetup;
    QAction* FileRemoteControl;
    QAction* ViewConfiguration;
    QAction* ViewMidi;
    QAction* ViewFirmwareupdate;
    QAction* ViewFlash;
    QAction* ViewGPO;
    QAction* ViewTimecodeLog;
    QAction* ViewBigTimecode;
    QAction* RefreshUpdateConfig;
    QAction* RefreshRevision;
    QAction* TestGPOout;
    QAction* HelpManuals;
    QAction* HelpGuide;
    QAction* EditUndo;
    QAction* EditCut;
    QAction* EditCopy;
    QAction* EditPaste;
    QAction* EditClear;
    QAction* EditSelectAll;

private:
    QAction* item(QMenu* menu, const char* name, const QString& caption,
                  const QString& shortcut = {});
};
