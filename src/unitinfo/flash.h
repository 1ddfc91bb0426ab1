// The launcher: set the unit's clock to the computer's and quit, or go on to the panel.
#pragma once

#include <QElapsedTimer>
#include <QImage>
#include <QWidget>

class QLabel;
class QPushButton;
class UnitModel;
class LauncherHost;

class flash : public QWidget {
    Q_OBJECT
public:
    // When its picture and buttons are made: at once, or by buildContents() (the start-up maps
    // the window first and fills it before its first paint).
    enum class Contents { now, later };
    flash(UnitModel& unit, LauncherHost& host, QWidget* parent = nullptr,
          Contents contents = Contents::now);
    // Makes the picture and the buttons, shown at once when the window is; once only.
    void buildContents();

    // The launcher picture, loaded once from the program's resources.
    static const QImage& ur422();
    // The picture as the well shows it: ur422 smoothly stretched over the well's size.
    static const QImage& wellPicture();

    QLabel* ImageWell1 = nullptr;
    QPushButton* BevelButton1 = nullptr;
    QPushButton* krun = nullptr;

    // How long "Set To PC Time" waits before quitting: 100 ticks of 1/60 s.
    static constexpr int quitDelayMs = 100 * 1000 / 60;

    // Set from each show until the show handling (the main window shown and hidden, which opens
    // the MIDI ports, then the other windows hidden) has run: on the event-loop turn after the
    // launcher's first paint, or at once when a button is used before that.
    bool showHandlingPending() const { return pendingShow; }
    // How long after a show the handling runs even without a paint.
    static constexpr int showHandlingLatestMs = 250;

protected:
    void showEvent(QShowEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void BevelButton1_Action();
    void krun_Action();
    void finishShow();

    UnitModel& unit;
    LauncherHost& host;
    bool quitting = false;
    bool pendingShow = false;
};
