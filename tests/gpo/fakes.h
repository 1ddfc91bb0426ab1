// A host that answers the keypad, and the editor window's fixture on the unit model with the
// shared dialog recorder.
#pragma once

#include "dialogrecorder.h"
#include "gpo/gpohost.h"
#include "unitrig.h"

#include <QStringList>

#include <deque>
#include <optional>
#include <string>
#include <vector>

// The keypad replays queued answers and records every call. The MTC caption, last locate and
// output state are plain fields that a test sets or reads.
struct FakeHost : GpoHost {
    struct KeypadCall {
        QString start;
        bool clr2hours;
    };
    // Each entry answers one keypad call: a value is accepted and returned, and nullopt acts as a
    // cancel. An empty queue also cancels.
    std::deque<std::optional<QString>> keypadAnswers;
    std::vector<KeypadCall> keypadCalls;
    QString mtcdisp = "00:00:00:00";
    QString locate = "00:00:00:00";
    bool outputOpen = true;

    // The call is recorded before it is answered, so keypadCalls includes cancels and calls made
    // with an empty queue.
    std::optional<QString> keypad(const QString& start, bool clr2hours) override {
        keypadCalls.push_back({start, clr2hours});
        if (keypadAnswers.empty()) return std::nullopt;
        const bool accepted = keypadAnswers.front().has_value();
        const QString text = keypadAnswers.front().value_or(QString());
        keypadAnswers.pop_front();
        if (!accepted) return std::nullopt;
        return text;
    }
    QString mtcdispCaption() const override { return mtcdisp; }
    QString lastlocate() const override { return locate; }
    // Writes the same field lastlocate() returns, so a locate the editor stores can be read back
    // by the test.
    void setLastlocate(const QString& tc) override { locate = tc; }
    bool midiOutputOpen() const override { return outputOpen; }
};

// Lets a test write a byte list inline wherever UnitRig::Bytes is wanted.
inline UnitRig::Bytes bytes(std::initializer_list<std::uint8_t> b) {
    return b;
}

#include "gpo/gpow.h"
#include "gpo/qvtdialogs.h"

#include <QApplication>
#include <QFile>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

// A shown editor window with a recording host and answering dialogs.
class GpoWindowTest : public ::testing::Test {
protected:
    // The window is shown and pending events are processed first, so its tables are laid out
    // before clickCell asks for cell rectangles.
    GpoWindowTest() {
        w.show();
        QApplication::processEvents();
    }

    // Gives nullptr when no child button has that name; press() turns that into a test failure
    // naming the button.
    QPushButton* button(const char* name) { return w.findChild<QPushButton*>(name); }
    void press(const char* name) {
        auto* b = button(name);
        ASSERT_NE(b, nullptr) << name;
        b->click();
    }
    void clickCell(QTableWidget* list, int row, int column) {
        const QRect r = list->visualItemRect(list->item(row, column));
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, r.center());
    }
    // Each timecode is queued before its "kadd" press, so the keypad that the press opens answers
    // with it. One event is added per timecode.
    void addEvents(const QStringList& timecodes) {
        for (const auto& tc : timecodes) {
            host.keypadAnswers.push_back(tc);
            press("kadd");
        }
    }
    QStringList column0() const {
        QStringList out;
        for (int r = 0; r < w.eventList()->rowCount(); ++r)
            out << w.eventList()->cellText(r, 0);
        return out;
    }
    // Answers the save dialog with the path and presses "kwrite". It then reads back the file
    // under the name withQvtExtension gives, or empty bytes when nothing was written.
    QByteArray save(const QString& name) {
        const QString path = dir.filePath(name);
        dlg.saveAnswers = {path};
        press("kwrite");
        QFile f(qvtdialogs::withQvtExtension(path));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    // The content goes to in.qvt in the temporary folder, and the open dialog is answered with
    // that path before "kread".
    void load(const QByteArray& content) {
        const QString path = dir.filePath("in.qvt");
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(content);
        f.close();
        dlg.openAnswers = {path};
        press("kread");
    }

    // Members are built in this order, so host, rig, dlg and dir exist before w, which takes the
    // host and the rig's unit.
    FakeHost host;
    UnitRig rig;
    DialogRecorder dlg;
    QTemporaryDir dir;
    gpow w{host, *rig.unit};
};
