// The controls of the MIDI window at their designed geometry (window coordinates, pixels).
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
class QPushButton;
class QWidget;

struct MidiioUi {
    static constexpr int designWidth = 763;
    static constexpr int designHeight = 514;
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

    Anchors* anchors;

    void setupUi(QWidget* window);
};
