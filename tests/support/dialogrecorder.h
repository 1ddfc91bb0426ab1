// Answers the dialog seam for a test: records the messages shown and the file dialogs' titles,
// filters and suggested names, and answers file dialogs with the names a test queued.
#pragma once

#include "utils/dialogs.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

// Installs itself as the handler while it lives. A file dialog with no queued name is cancelled.
class DialogRecorder : public DialogHandler {
public:
    DialogRecorder() { dialogs::setHandler(this); }
    ~DialogRecorder() override { dialogs::setHandler(nullptr); }
    DialogRecorder(const DialogRecorder&) = delete;
    DialogRecorder& operator=(const DialogRecorder&) = delete;

    void message(const QString& text) override {
        messages << text;
        if (whileShown) whileShown(text);
    }
    QString openFile(const QString& title, const QString&, const QString& filter,
                     const QString& suggested) override {
        note(title, filter, suggested);
        return openAnswers.isEmpty() ? QString() : openAnswers.takeFirst();
    }
    QString saveFile(const QString& title, const QString&, const QString& filter,
                     const QString& suggested) override {
        note(title, filter, suggested);
        return saveAnswers.isEmpty() ? QString() : saveAnswers.takeFirst();
    }

    bool showTable(const QString& title, const QString& text, const QStringList& headers,
                   const QList<QStringList>& rows, const QString& acceptText) override {
        tables.append({title, text, headers, rows, acceptText});
        return !acceptText.isEmpty() && !tableAnswers.isEmpty() && tableAnswers.takeFirst();
    }

    struct Table {
        QString title, text;
        QStringList headers;
        QList<QStringList> rows;
        QString acceptText;
    };

    QStringList messages;
    // Every list shown, and the answers the next lists that ask give (none queued: declined).
    QList<Table> tables;
    QList<bool> tableAnswers;
    // Runs while a message box is up, as the events a real box lets through would.
    std::function<void(const QString&)> whileShown;
    // The names the next open and save dialogs answer, first in first out.
    QStringList openAnswers, saveAnswers;
    // What the last file dialog asked.
    QString lastTitle, lastFilter, lastSuggested;

private:
    void note(const QString& title, const QString& filter, const QString& suggested) {
        lastTitle = title;
        lastFilter = filter;
        lastSuggested = suggested;
    }
};
