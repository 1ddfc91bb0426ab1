// The launcher: set the unit's clock to the computer's and quit, or go on to the panel.
#pragma once

#include <QElapsedTimer>
#include <QImage>
#include <QWidget>

class QLabel;
class QPushButton;
class midisr;
class LauncherHost;

class flash : public QWidget {
    Q_OBJECT
public:
    flash(midisr& sr, LauncherHost& host, QWidget* parent = nullptr);

    // The launcher picture, loaded once from the program's resources.
    static const QImage& ur422();

    QLabel* ImageWell1;
    QPushButton* BevelButton1;
    QPushButton* krun;

    // How long "Set To PC Time" waits before quitting: 100 ticks of 1/60 s.
    static constexpr int quitDelayMs = 100 * 1000 / 60;

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void BevelButton1_Action();
    void krun_Action();

    midisr& sr;
    LauncherHost& host;
    bool quitting = false;
};
