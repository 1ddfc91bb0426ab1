// View → Big Time Code: the incoming time code alone in a window of its own, to be read across a
// room or on a second screen. The digits grow with the window, which can go full screen; the
// colour tells whether the code runs, stands, or had an error in the last few seconds.
#pragma once

#include <QColor>
#include <QString>
#include <QTimer>
#include <QWidget>

#include <cstdint>

class TimecodeWatcher;

// The drawing surface: the digits and a line under them, as large as the area allows.
class BigTimecodeDisplay : public QWidget {
    Q_OBJECT
public:
    explicit BigTimecodeDisplay(QWidget* parent = nullptr);
    void setContent(const QString& digits, const QString& caption, const QColor& colour);
    const QString& digits() const { return m_digits; }
    const QString& caption() const { return m_caption; }
    const QColor& colour() const { return m_colour; }
    // The pixel size the digits are drawn at, for the current size of the widget.
    int digitPixels() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString m_digits = QStringLiteral("--:--:--:--");
    QString m_caption;
    QColor m_colour = Qt::gray;
};

class BigTimecodeWindow : public QWidget {
    Q_OBJECT
public:
    enum class Look { running, stopped, error };
    // How long an error keeps the display red.
    static constexpr std::int64_t errorShowsNs = 5'000'000'000;
    static constexpr int refreshMs = 40;

    explicit BigTimecodeWindow(TimecodeWatcher& watcher, QWidget* parent = nullptr);

    Look look() const;
    static QColor colourOf(Look look);
    // Reads the watch into the display (a timer does this while the window shows).
    void refresh();
    // Full screen and back: double-click, F11, or Escape to leave.
    void toggleFullScreen();
    BigTimecodeDisplay* display() const { return m_display; }

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    TimecodeWatcher& w;
    BigTimecodeDisplay* m_display;
    QTimer timer;
};
