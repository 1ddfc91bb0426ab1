// The unit information window: revisions, input and output strips, clock setting, version.
#pragma once

#include <QWidget>

#include <cstdint>
#include <string>

class QGroupBox;
class QLabel;
class QPushButton;
class led8h;
class UnitModel;
class UnitInfoHost;

class softwarew : public QWidget {
    Q_OBJECT
public:
    softwarew(UnitModel& unit, UnitInfoHost& host, QWidget* parent = nullptr);

    // View -> Test: hides the window if it is showing, otherwise shows it, pauses the display
    // poll and asks for the revisions.
    void toggleFromMenu();
    // Test -> GPO Out: one step of the output strip's test sequence.
    void testOut();

    // The revision labels and the input strip, as the unit model reports them.
    void setCorerevCaption(const std::string& text);
    void setMainrevCaption(const std::string& text);
    void gpinDisplay(std::uint8_t bits);

    QGroupBox* revbox;
    QLabel* corerev;
    QLabel* mainrev;
    QLabel* vlabel1;
    led8h* gpout;
    led8h* gpin;
    QPushButton* PushButton1;
    QPushButton* ksetrtc;

    static QString versionText();
    static QString versionText(int major, int minor, int build);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void gpout_action(std::uint8_t pattern);
    void ksetrtc_Action();
    void PushButton1_Action();

    UnitModel& unit;
    UnitInfoHost& host;
};
