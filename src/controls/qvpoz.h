// qvpoz: a drawn display box for a timecode or a short word, with an optional block cursor.
#pragma once

#include "controls/captionedcontrol.h"

#include <QPixmap>

class qvpoz : public CaptionedControl {
    Q_OBJECT
public:
    explicit qvpoz(QWidget* parent = nullptr);

    // Vertical offset of the text, -height / 8, recomputed at every paint.
    int deltay() const { return m_deltay; }
    bool highlight() const { return m_highlight; }
    int kursor() const { return m_kursor; }

    // Layout setters: store and repaint when the value changes.
    void setTextSize(int n) { set(m_textsize, n); }
    // Shows or hides the cursor block.
    void setHighlight(bool b) { set(m_highlight, b); }

    // The open handling: text size from the height (height * 4 / 7). Runs once, by itself when
    // the display is first polished; a holder that wants to override it calls it first.
    void open() override;

    // Draws the display into the paint event's painter: the box with its cursor block (kept
    // as a picture while its look and size stay), the caption, the outline.
    void redraw1(QPainter& g) override;
    // "red": red background, white lit text; "lime": green background, black lit text; other
    // names keep the colours. Repaints in every case.
    void setcolor(const QString& name) { useColourName(name); }
    void setkursor(int k) { set(m_kursor, k); }
    // Height becomes h and text size height * 4 / 7. Width is kept.
    void setheight(int h);
    void Invalidate() { update(); }

    // The cursor block: its width for a text size, and its left edge in a display w wide.
    static int cursorBlockWidth(int textsize);
    static int cursorBlockX(int w, int textsize, int kursor);
    // The space kept clear on each side of a caption that has to be narrowed to fit.
    static constexpr int textMargin = 2;

signals:
    void action();

protected:
    void mousePressEvent(QMouseEvent* e) override;
    // A caption of the same shape that differs in a few characters (a running timecode)
    // repaints only their cells; any other change repaints the whole display.
    void captionChanged(const QString& before) override;

private:
    const QPixmap& background();

    struct BackgroundLook {
        QSize size;
        qreal dpr = 0;
        QColor fill, block;
        bool highlight = false;
        int blockX = 0, blockW = 0;
        bool operator==(const BackgroundLook&) const = default;
    };
    BackgroundLook m_backgroundLook;
    QPixmap m_background;

    int m_deltay = -5;
    bool m_highlight = false;
    int m_kursor = 0;
};
