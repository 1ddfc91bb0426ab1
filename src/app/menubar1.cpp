// The menu bar: six menus, their items and shortcuts, shared by every window that shows it.
#include "app/menubar1.h"

#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QWidget>

MenuBar1::MenuBar1(MenuCommands& commands, QObject* parent) : QObject(parent) {
    FileMenu = new QMenu(QStringLiteral("&File"));
    ViewMenu = new QMenu(QStringLiteral("View"));
    RefreshMenu = new QMenu(QStringLiteral("Refresh"));
    TestMenu = new QMenu(QStringLiteral("Test"));
    HelpMenu = new QMenu(QStringLiteral("Help"));
    // The editing menu and the GPO editor item had an escape character as caption, which
    // shows as nothing; they carry readable captions instead.
    Menu = new QMenu(QStringLiteral("Edit"));
    FileMenu->setObjectName("FileMenu");
    ViewMenu->setObjectName("ViewMenu");
    RefreshMenu->setObjectName("RefreshMenu");
    TestMenu->setObjectName("TestMenu");
    HelpMenu->setObjectName("HelpMenu");
    Menu->setObjectName("Menu");

    // "Cmd" is the command key on macOS and Ctrl elsewhere; Qt's "Ctrl" means just that.
    FileSaveSetup = item(FileMenu, "FileSaveSetup", "Save Unit Setup…");
    FileLoadSetup = item(FileMenu, "FileLoadSetup", "Load Unit Setup…");
    FileCompareSetup = item(FileMenu, "FileCompareSetup", "Compare With Unit…");
    FileMenu->addSeparator();
    FileRemoteControl = item(FileMenu, "FileRemoteControl", "Remote Control…");
    FileMenu->addSeparator();
    FileQuit = item(FileMenu, "FileQuit", "&Quit", "Ctrl+Q");
    FileQuit->setMenuRole(QAction::QuitRole);
    ViewConfiguration = item(ViewMenu, "ViewConfiguration", "Configuration");
    ViewMidi = item(ViewMenu, "ViewMidi", "Midi Ports");
    ViewFirmwareupdate = item(ViewMenu, "ViewFirmwareupdate", "Test");
    ViewFlash = item(ViewMenu, "ViewFlash", "RTC Set");
    ViewGPO = item(ViewMenu, "ViewGPO", "GPIO");
    ViewMenu->addSeparator();
    ViewTimecodeLog = item(ViewMenu, "ViewTimecodeLog", "Timecode Log");
    ViewBigTimecode = item(ViewMenu, "ViewBigTimecode", "Big Time Code");
    RefreshUpdateConfig = item(RefreshMenu, "RefreshUpdateConfig", "Update Config");
    RefreshRevision = item(RefreshMenu, "RefreshRevision", "Revision");
    TestGPOout = item(TestMenu, "TestGPOout", "GPO Out", "Ctrl+F2");
    // Manuals opens the unit's own PDF manuals; the Panel Guide is about the panel.
    HelpManuals = item(HelpMenu, "HelpManuals", "Manuals");
    HelpGuide = item(HelpMenu, "HelpGuide", "Panel Guide");
    EditUndo = item(Menu, "EditUndo", "&Undo", "Ctrl+Z");
    Menu->addSeparator()->setObjectName("UntitledMenu1");
    EditCut = item(Menu, "EditCut", "Cu&t", "Ctrl+X");
    EditCopy = item(Menu, "EditCopy", "&Copy", "Ctrl+C");
    EditPaste = item(Menu, "EditPaste", "&Paste", "Ctrl+V");
    EditClear = item(Menu, "EditClear", "&Delete");
    Menu->addSeparator()->setObjectName("UntitledMenu0");
    EditSelectAll = item(Menu, "EditSelectAll", "Select &All", "Ctrl+A");

    MenuCommands* c = &commands;
    connect(FileQuit, &QAction::triggered, this, [c] { c->FileQuit(); });
    connect(FileSaveSetup, &QAction::triggered, this, [c] { c->FileSaveSetup(); });
    connect(FileLoadSetup, &QAction::triggered, this, [c] { c->FileLoadSetup(); });
    connect(FileCompareSetup, &QAction::triggered, this, [c] { c->FileCompareSetup(); });
    connect(FileRemoteControl, &QAction::triggered, this, [c] { c->FileRemoteControl(); });
    connect(HelpManuals, &QAction::triggered, this, [c] { c->HelpManuals(); });
    connect(HelpGuide, &QAction::triggered, this, [c] { c->HelpGuide(); });
    connect(RefreshRevision, &QAction::triggered, this, [c] { c->RefreshRevision(); });
    connect(ViewMidi, &QAction::triggered, this, [c] { c->ViewMidi(); });
    connect(RefreshUpdateConfig, &QAction::triggered, this, [c] { c->RefreshUpdateConfig(); });
    connect(ViewConfiguration, &QAction::triggered, this, [c] { c->ViewConfiguration(); });
    connect(ViewFirmwareupdate, &QAction::triggered, this, [c] { c->ViewFirmwareupdate(); });
    connect(TestGPOout, &QAction::triggered, this, [c] { c->TestGPOout(); });
    connect(ViewFlash, &QAction::triggered, this, [c] { c->ViewFlash(); });
    connect(ViewGPO, &QAction::triggered, this, [c] { c->ViewGPO(); });
    connect(ViewTimecodeLog, &QAction::triggered, this, [c] { c->ViewTimecodeLog(); });
    connect(ViewBigTimecode, &QAction::triggered, this, [c] { c->ViewBigTimecode(); });

    // The editing items act on whichever text field has the focus, as the platform's own do.
    auto onFocus = [](const char* slot) {
        return [slot] {
            if (QWidget* w = QApplication::focusWidget()) QMetaObject::invokeMethod(w, slot);
        };
    };
    connect(EditUndo, &QAction::triggered, this, onFocus("undo"));
    connect(EditCut, &QAction::triggered, this, onFocus("cut"));
    connect(EditCopy, &QAction::triggered, this, onFocus("copy"));
    connect(EditPaste, &QAction::triggered, this, onFocus("paste"));
    // Delete removes the selection as Cut does, without the clipboard; Qt's text fields have
    // no slot for it.
    connect(EditClear, &QAction::triggered, this, [] {
        if (auto* field = qobject_cast<QLineEdit*>(QApplication::focusWidget()))
            if (field->hasSelectedText()) field->del();
    });
    connect(EditSelectAll, &QAction::triggered, this, onFocus("selectAll"));
}

MenuBar1::~MenuBar1() {
    for (QMenu* m : {FileMenu, ViewMenu, RefreshMenu, TestMenu, HelpMenu, Menu})
        delete m;
}

QAction* MenuBar1::item(QMenu* menu, const char* name, const QString& caption,
                        const QString& shortcut) {
    QAction* a = menu->addAction(caption);
    a->setObjectName(name);
    if (!shortcut.isEmpty()) {
        a->setShortcut(QKeySequence(shortcut));
        // The editing shortcuts belong to the focused field; the panel's own work everywhere.
        const bool editing = menu == Menu;
        a->setShortcutContext(editing ? Qt::WidgetShortcut : Qt::ApplicationShortcut);
    }
    return a;
}

QMenuBar* MenuBar1::createBar(QWidget* window) {
    auto* bar = new QMenuBar(window);
    for (QMenu* m : {FileMenu, ViewMenu, RefreshMenu, TestMenu, HelpMenu, Menu})
        bar->addMenu(m);
    return bar;
}

void MenuBar1::addShortcutsTo(QWidget* window) {
    for (QMenu* m : {FileMenu, ViewMenu, RefreshMenu, TestMenu, HelpMenu})
        window->addActions(m->actions());
}
