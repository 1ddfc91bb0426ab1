// qvpoz: a drawn display box for a timecode or a short word, with an optional block cursor.
#pragma once

#include <QColor>
#include <QString>
#include <QWidget>

class QPainter;

class qvpoz : public QWidget {
    Q_OBJECT
public:
    explicit qvpoz(QWidget* parent = nullptr);

    QColor litcolor() const { return m_litcolor; }
    QColor offcolor() const { return m_offcolor; }
    bool lit() const { return m_lit; }
    QString caption() const { return m_caption; }
    QString Textfont() const { return m_textfont; }
    QColor TextLitcolor() const { return m_textLitcolor; }
    QColor TextOffColor() const { return m_textOffColor; }
    int textsize() const { return m_textsize; }
    bool Bold() const { return m_bold; }
    bool underline() const { return m_underline; }
    bool Italic() const { return m_italic; }
    // Vertical offset of the text, -height / 8, recomputed at every paint.
    int deltay() const { return m_deltay; }
    bool highlight() const { return m_highlight; }
    int kursor() const { return m_kursor; }

    // Layout setters: store and repaint when the value changes.
    void setLitColor(const QColor& c);
    void setOffColor(const QColor& c);
    void setTextFont(const QString& name);
    void setTextLitColor(const QColor& c);
    void setTextOffColor(const QColor& c);
    void setTextSize(int n);
    void setBold(bool b);
    void setUnderline(bool b);
    void setItalic(bool b);
    // Shows or hides the cursor block.
    void setHighlight(bool b);

    // The open handling: text size from the height (height * 4 / 7). Runs once, by itself when
    // the display is first polished; a holder that wants to override it calls it first.
    void open();
    bool isOpened() const { return m_opened; }

    // Draws the display into the paint event's painter.
    void redraw1(QPainter& g);
    // Changes the caption unless s equals it apart from letter case.
    void setcaption(const QString& s);
    void setlit(bool b);
    // "red": red background, white lit text; "lime": green background, black lit text; other
    // names keep the colours. Repaints in every case.
    void setcolor(const QString& name);
    void setkursor(int k);
    // Height becomes h and text size height * 4 / 7. Width is kept.
    void setheight(int h);
    void Invalidate();

    static int textSizeForHeight(int h) { return h * 4 / 7; }
    // The cursor block: its width for a text size, and its left edge in a display w wide.
    static int cursorBlockWidth(int textsize);
    static int cursorBlockX(int w, int textsize, int kursor);
    // The space kept clear on each side of a caption that has to be narrowed to fit.
    static constexpr int textMargin = 2;

signals:
    void action();

protected:
    bool event(QEvent* e) override;
    void paintEvent(QPaintEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;

private:
    QColor m_litcolor{0, 255, 64};
    QColor m_offcolor{208, 208, 208};
    bool m_lit = false;
    QString m_caption = QStringLiteral("Caption");
    QString m_textfont = QStringLiteral("tahoma");
    QColor m_textLitcolor{0, 0, 0};
    QColor m_textOffColor{0, 0, 0};
    int m_textsize = 12;
    bool m_bold = true;
    bool m_underline = false;
    bool m_italic = false;
    int m_deltay = -5;
    bool m_highlight = false;
    int m_kursor = 0;
    bool m_opened = false;
};
