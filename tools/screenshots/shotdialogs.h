// Answers every message box and file dialog of a screenshot run, so that nothing blocks.
#pragma once

#include "utils/dialogs.h"

#include <QStringList>

#include <functional>

class ShotDialogs : public DialogHandler {
public:
    // openAnswer is the file every open dialog chooses; save dialogs are cancelled until told.
    explicit ShotDialogs(const QString& openAnswer) : answer(openAnswer) {}

    void message(const QString& text) override;
    QString openFile(const QString& title, const QString& folder, const QString& filter,
                     const QString& suggestedName) override;
    QString saveFile(const QString& title, const QString& folder, const QString& filter,
                     const QString& suggestedName) override;

    // Lists are shown without a modal loop, handed to the picture taker, then declined.
    bool showTable(const QString& title, const QString& text, const QStringList& headers,
                   const QList<QStringList>& rows, const QString& acceptText) override;
    void setTablePicture(std::function<void(QWidget&)> take) { tablePicture = std::move(take); }
    // The file the next save dialogs choose; empty cancels them.
    void setSaveAnswer(const QString& path) { saveAnswer = path; }
    void setOpenAnswer(const QString& path) { answer = path; }

    // Every message shown, in order; the run reports them at its end.
    const QStringList& messages() const { return shown; }

private:
    QString answer;
    QString saveAnswer;
    QStringList shown;
    std::function<void(QWidget&)> tablePicture;
};
