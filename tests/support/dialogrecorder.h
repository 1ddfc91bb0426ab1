// Answers the dialog seam for a test: records the messages shown and the file dialogs' titles,
// filters and suggested names, and answers file dialogs with the names a test queued.
#pragma once

#include "utils/dialogs.h"

#include <QString>
#include <QStringList>

// Installs itself as the handler while it lives. A file dialog with no queued name is cancelled.
class DialogRecorder : public DialogHandler {
public:
    DialogRecorder() { dialogs::setHandler(this); }
    ~DialogRecorder() override { dialogs::setHandler(nullptr); }
    DialogRecorder(const DialogRecorder&) = delete;
    DialogRecorder& operator=(const DialogRecorder&) = delete;

    void message(const QString& text) override { messages << text; }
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

    QStringList messages;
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
