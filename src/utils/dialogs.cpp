// The real dialogs behind the seam, and the switch that lets tests answer them instead.
#include "utils/dialogs.h"

#include <QApplication>
#include <QFileDialog>
#include <QMessageBox>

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
        const QString start = suggestedName.isEmpty() ? folder : folder + "/" + suggestedName;
        return QFileDialog::getOpenFileName(QApplication::activeWindow(), title, start, filter);
    }
    QString saveFile(const QString& title, const QString& folder, const QString& filter,
                     const QString& suggestedName) override {
        const QString start = suggestedName.isEmpty() ? folder : folder + "/" + suggestedName;
        return QFileDialog::getSaveFileName(QApplication::activeWindow(), title, start, filter);
    }
};

QtDialogs realDialogs;
DialogHandler* current = nullptr;

} // namespace

namespace dialogs {

DialogHandler& handler() {
    return current ? *current : realDialogs;
}
void setHandler(DialogHandler* h) {
    current = h;
}

} // namespace dialogs
