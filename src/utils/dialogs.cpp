// The real dialogs behind the seam, and the switch that lets tests answer them instead.
#include "utils/dialogs.h"

#include "utils/tabledialog.h"

#include <QApplication>
#include <QFileDialog>
#include <QMessageBox>
#include <QStringList>

#include <vector>

namespace {

class QtDialogs : public DialogHandler {
public:
    void message(const QString& text) override {
        QMessageBox box(QApplication::activeWindow());
        box.setText(text);
        box.setStandardButtons(QMessageBox::Ok);
        box.exec();
    }
    QString openFile(const QString& title, const QString& folder, const QString& filter,
                     const QString& suggestedName) override {
        // The dialog starts in folder, with the suggested name filled in when there is one.
        const QString start = suggestedName.isEmpty() ? folder : folder + "/" + suggestedName;
        return QFileDialog::getOpenFileName(QApplication::activeWindow(), title, start, filter);
    }
    QString saveFile(const QString& title, const QString& folder, const QString& filter,
                     const QString& suggestedName) override {
        const QString start = suggestedName.isEmpty() ? folder : folder + "/" + suggestedName;
        return QFileDialog::getSaveFileName(QApplication::activeWindow(), title, start, filter);
    }
    bool showTable(const QString& title, const QString& text, const QStringList& headers,
                   const QList<QStringList>& rows, const QString& acceptText) override {
        TableDialog dialog(title, text, headers, rows, acceptText, QApplication::activeWindow());
        // True only when accepted and an accept button existed; a list shown without acceptText
        // always answers false.
        return dialog.exec() == QDialog::Accepted && !acceptText.isEmpty();
    }
};

QtDialogs realDialogs;
DialogHandler* current = nullptr;

// The messages that came while a box was up, in order of arrival, each text once.
struct Waiting {
    QString text;
    int count = 0;
};
// boxShown is true while the handler's box is up; messages arriving through the events that box
// processes land in waiting instead of opening a second box.
bool boxShown = false;
std::vector<Waiting> waiting;

// more = 2 appends "(This message came 2 more times while a message box was open.)"; zero or less
// leaves the text unchanged.
QString withCount(const QString& text, int more) {
    if (more <= 0) return text;
    return text + QStringLiteral("\n\n(This message came ") + QString::number(more) +
           (more == 1 ? QStringLiteral(" more time") : QStringLiteral(" more times")) +
           QStringLiteral(" while a message box was open.)");
}

} // namespace

namespace dialogs {

DialogHandler& handler() {
    return current ? *current : realDialogs;
}
void setHandler(DialogHandler* h) {
    current = h;
}

void message(const QString& text) {
    if (boxShown) {
        // A text already waiting only has its count raised, so a repeating unit message stays one
        // entry.
        for (Waiting& w : waiting)
            if (w.text == text) {
                ++w.count;
                return;
            }
        waiting.push_back({text, 1});
        return;
    }
    // The guard clears the flag and the queue on return or on an exception from the handler, so a
    // failed box cannot block every later message.
    struct Shown {
        Shown() { boxShown = true; }
        ~Shown() {
            boxShown = false;
            waiting.clear();
        }
    } shown;
    handler().message(text);
    QStringList hadABox{text};
    // Boxes shown in this loop still run with boxShown set, so texts arriving meanwhile join the
    // queue and are drained here too.
    while (!waiting.empty()) {
        const Waiting next = waiting.front();
        waiting.erase(waiting.begin());
        // A text already shown counts every arrival as extra; otherwise this box stands for its
        // first arrival. Example: first box A, then A twice and B three times queued: A shows "2
        // more times", B shows "2 more times".
        const bool repeat = hadABox.contains(next.text);
        if (!repeat) hadABox << next.text;
        handler().message(withCount(next.text, repeat ? next.count : next.count - 1));
    }
}

} // namespace dialogs
