// Answers every message box and file dialog of a screenshot run, so that nothing blocks.
#pragma once

#include "utils/dialogs.h"

#include <QStringList>

class ShotDialogs : public DialogHandler {
public:
    // openAnswer is the file every open dialog chooses; save dialogs are cancelled.
    explicit ShotDialogs(const QString& openAnswer) : answer(openAnswer) {}

    void message(const QString& text) override;
    QString openFile(const QString& title, const QString& folder, const QString& filter,
                     const QString& suggestedName) override;
    QString saveFile(const QString& title, const QString& folder, const QString& filter,
                     const QString& suggestedName) override;

    // Every message shown, in order; the run reports them at its end.
    const QStringList& messages() const { return shown; }

private:
    QString answer;
    QStringList shown;
};
