// The GPO editor window "GPIO": event list, output configuration, output names and state,
// locate point, GPO event files and the transfer of all of it to the unit.
#pragma once

#include "gpo/gpohost.h"
#include "gpo/qvlistbox.h"
#include "gpo/qvlistbox1.h"

#include <QWidget>

#include <optional>
#include <string>

class QCheckBox;
class QPushButton;
class QTimer;
class UnitModel;

class gpow : public QWidget {
    Q_OBJECT
public:
    // Messages leave through the unit model (its GPO messages, output command and locate); the
    // unit's output bits are read from it, and its reports reach the window while it shows.
    gpow(GpoHost& host, UnitModel& unit, QWidget* parent = nullptr);

    // The output names' lamps follow the unit's output bits.
    void Updgpoutdata();
    // The go-to button's caption.
    void setGototcCaption(const std::string& text);

    qvlistbox* eventList() const { return lb1; }
    qvlistbox* configList() const { return lb2; }
    qvlistbox1* namesList() const { return lb3; }
    QString gototcCaption() const;
    bool configPending() const { return fsendgpoconfig; }
    bool configTimerActive() const;

    // Output names from lb3 become the headings of the check-box columns of lb1 and lb2.
    void copyheading();
    // Asks for a file and writes configuration, locate point, names and events to it.
    void Filesave();
    // Asks for a file and replaces configuration, locate point, names and events from it.
    void Fileload();

    // Sends the configuration message; false (with a message to the user, nothing sent) when
    // it cannot form a valid message. Clears the pending mark either way.
    bool gpoconfig2rx9();
    // Sends one message per event in list order; false (nothing sent) when one cannot be formed.
    bool Send2rx9();

private:
    void buildControls();
    void setupLists();
    void appendDefaultConfigRow(int row);
    void appendDefaultNames();
    QString locatePoint() const;
    // The refusal text when the list or the locate point cannot be sent, or nothing.
    std::optional<QString> configProblem() const;
    std::optional<QString> eventProblem() const;

    void kadd_Action();
    void BevelButton2_Action();
    void BevelButton1_Action();
    void kclear_Action();
    void lb1_CellClick(int row, int column);
    void gototc_Action();
    void lb3edit_Action(bool checked);
    void kread_Action();
    void kwrite_Action();
    void kclose_Action();
    void putrx9_Action();
    void lb2_CellAction();
    void Timer1_Action();
    void lb3_CellClick(int row, int column);
    void kcleargpo_Action();

    GpoHost& host;
    UnitModel& unit;
    qvlistbox* lb1 = nullptr;
    qvlistbox* lb2 = nullptr;
    qvlistbox1* lb3 = nullptr;
    QPushButton* gototc = nullptr;
    QCheckBox* lb3edit = nullptr;
    QTimer* Timer1 = nullptr;
    bool fsendgpoconfig = false;
};
