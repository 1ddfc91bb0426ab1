// The three unit setup commands as the user meets them (File menu and configuration window):
// file dialogs, the difference list and the messages, all through the dialog seam, over the
// setup file and the transfer.
#pragma once

#include "files/setupfile.h"

#include <QObject>
#include <QString>

#include <functional>

class SetupTransfer;

class SetupCommands : public QObject {
    Q_OBJECT
public:
    // definitionPath names RX-9.qvf, read at the first command for the captions.
    SetupCommands(SetupTransfer& transfer, const QString& definitionPath,
                  QObject* parent = nullptr);

    // "Save Unit Setup…": reads every item from the unit, then writes the chosen file.
    void saveUnitSetup();
    // "Load Unit Setup…": reads the file, shows what would change, sends it on confirmation
    // and reports whether every item took.
    void loadUnitSetup();
    // "Compare With Unit…": the same difference list; sends nothing.
    void compareWithUnit();

    // The folder the next file dialog starts in.
    void setFolder(const QString& f) { folder = f; }
    // Tells whether a MIDI output is open; without one a command stops before its file dialog.
    void setOutputCheck(std::function<bool()> check) { outputOpen = std::move(check); }
    // The clock text written into saved files; the current local time when unset.
    void setClock(std::function<QString()> c) { clock = std::move(c); }

    static constexpr const char* saveTitle = "Save Unit Setup";
    static constexpr const char* loadTitle = "Load Unit Setup";
    static constexpr const char* compareTitle = "Compare With Unit";
    static constexpr const char* filter = "RX-9 unit setup (*.rx9setup)";

    // The difference list's columns and rows, as the table dialog shows them.
    static QStringList differenceHeaders();
    QList<QStringList> differenceRows(const std::vector<SetupDifference>& differences);

signals:
    // Emitted when a command has ended, whichever way (tests and the screenshot run wait on it).
    void commandEnded();

private:
    const SetupCaptions& captions();
    bool startable();
    QString chooseFile(const char* title);
    bool readFile(const QString& path, const char* title, SetupFile& file);
    void readAndCompare(const char* title, bool offerToSend);
    void afterRead(std::function<void()> next);
    void onFinished();
    void saved(const QString& path);
    void compared(const QString& path, const SetupFile& file, bool offerToSend);
    void restored(const QString& path, const SetupFile& file);
    void end(const QString& message);
    QString missingText() const;

    SetupTransfer& transfer;
    QString definitionPath;
    bool captionsRead = false;
    SetupCaptions loadedCaptions;
    QString folder;
    std::function<QString()> clock;
    std::function<bool()> outputOpen;
    std::function<void()> pending;
};
