// The controls of the MIDI window at their designed geometry (window coordinates, pixels). The
// monitor's two toolbar rows sit below the original design, which keeps its geometry.
#pragma once

#include <QVector>

class Anchors;
class MonitorList;
class qvkey;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class QToolButton;
class QAction;
class QWidget;

struct MidiioUi {
    static constexpr int designWidth = 763;
    // The original design was 514 high; the toolbar rows add the rest.
    static constexpr int designHeight = 566;
    static constexpr int mtcCells = 24;

    // Port layer.
    QGroupBox* GroupBox1;
    QComboBox* midiin;
    qvkey* minopen;
    QGroupBox* GroupBox2;
    QComboBox* MidiOut;
    qvkey* moutopen;
    QPushButton* krefresk;

    // Monitor.
    MonitorList* eListin;
    MonitorList* eListout;
    QGroupBox* mtcbox;
    QVector<QLabel*> mtcstr;
    QCheckBox* miditest;
    QCheckBox* mtccapture;
    QComboBox* allmtc;
    QGroupBox* GroupBox4;
    QLabel* errpnt;
    QGroupBox* GroupBox5;
    QLabel* errsec;
    QGroupBox* GroupBox6;
    QLabel* errfrm;
    QGroupBox* GroupBox8;
    QLabel* ackcount;
    QGroupBox* GroupBox7;
    QLineEdit* midistring;
    QPushButton* sendmidi;
    QGroupBox* GroupBox3;
    QComboBox* PopupMenu1;
    QPushButton* BevelButton2;
    QPushButton* BevelButton1;
    QPushButton* BevelButton3;
    QCheckBox* displayupd;
    QPushButton* PushButton1;
    QPushButton* kclear;
    QPushButton* kinfo;
    QPushButton* khide;

    // Monitor toolbar, first row: filters, folding, time column, pause.
    QToolButton* filterButton;
    QMenu* filterMenu;
    // One per filter group, in the groups' order; checked while the group is shown.
    QVector<QAction*> groupActions;
    QAction* showInAction;
    QAction* showOutAction;
    QAction* showAllAction;
    QPushButton* hidePollsButton;
    QCheckBox* foldBox;
    // "No time column", "Wall clock", "Since first", "Delta to previous".
    QComboBox* timeBox;
    QPushButton* pauseButton;
    QLabel* waitingBadge;
    // Second row: search and export.
    QLineEdit* searchField;
    QToolButton* searchNewer;
    QToolButton* searchOlder;
    QLabel* matchLabel;
    QPushButton* exportButton;
    QMenu* exportMenu;
    QAction* exportAllAction;
    QAction* exportShownAction;
    QAction* exportSelectedAction;

    Anchors* anchors;

    void setupUi(QWidget* window);

private:
    void setupToolbar(QWidget* window);
};
