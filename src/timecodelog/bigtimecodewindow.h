// View → Big Time Code: the incoming time code alone in a window of its own, to be read across a
// room or on a second screen. The digits grow with the window, which can go full screen; the
// colour tells whether the code runs, stands, or had an error in the last few seconds.
#pragma once

#include <QColor>
#include <QFont>
#include <QString>
#include <QTimer>
#include <QWidget>

#include <cstdint>
#include <memory>
#include <vector>

class QTextLayout;

class TimecodeWatcher;

// The drawing surface: the digits and a line under them, as large as the area allows.
class BigTimecodeDisplay : public QWidget {
    Q_OBJECT
public:
    explicit BigTimecodeDisplay(QWidget* parent = nullptr);
    ~BigTimecodeDisplay() override;
    // A change of the digits alone, to a text of the same shape, repaints only the changed
    // digits' cells; any other change repaints the whole display.
    void setContent(const QString& digits, const QString& caption, const QColor& colour);
    const QString& digits() const { return m_digits; }
    const QString& caption() const { return m_caption; }
    const QColor& colour() const { return m_colour; }
    // The pixel size the digits are drawn at, for the current size of the widget.
    int digitPixels() const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    // What the drawing needs for one size of the widget, worked out once for that size.
    struct Layout {
        QSize size;
        qreal dpr = 0;
        QFont big, small;
        int digitsHeight = 0, captionHeight = 0, top = 0;
    };
    const Layout& layout();
    // The digits shaped in the big font, kept while the text and size stay.
    struct Shaped {
        QString text;
        std::unique_ptr<QTextLayout> layout;
        qreal width = 0;
    };
    const Shaped& shaped(const QString& text);
    std::vector<qreal> digitEdges(const QString& text);

    Layout m_layout;
    Shaped m_shaped[2];
    int m_shapedNext = 0;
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
