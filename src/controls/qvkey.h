// qvkey: a drawn key with a centred caption that can be lit.
#pragma once

#include <QColor>
#include <QString>
#include <QWidget>

class QPainter;

class qvkey : public QWidget {
    Q_OBJECT
public:
    explicit qvkey(QWidget* parent = nullptr);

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
    int rad() const { return m_rad; }
    bool border() const { return m_border; }

    // Layout setters: store and repaint when the value changes.
    void setLitColor(const QColor& c);
    void setOffColor(const QColor& c);
    void setTextFont(const QString& name);
    void setTextLitColor(const QColor& c);
    void setTextOffColor(const QColor& c);
    void setBold(bool b);
    void setUnderline(bool b);
    void setItalic(bool b);
    void setBorder(bool b);

    // The open handling: font "tahoma", text size from the height (height * 4 / 7), then
    // xopen. Runs once, by itself when the key is first polished (just before it is first
    // shown); a holder that wants to override what it sets calls it first.
    void open();
    bool isOpened() const { return m_opened; }

    // Draws the key; the paint event calls it.
    void redraw1(QPainter& p);
    // Changes the caption unless s equals it apart from letter case.
    void setcaption(const QString& s);
    void setlit(bool b);
    // "red": red body, white lit text; "lime": green body, black lit text; other names keep the
    // colours. Repaints in every case.
    void setlitcolor(const QString& name);
    // Height becomes h, text size height * 4 / 7; below 12 the corners lose their rounding.
    void setheight(int h);
    void setrad(int r);
    void settextsize(int n);
    void Toglit();
    // A new lit colour; pure red also makes the lit text white.
    void Setcolor(const QColor& c);

    // Text size the open handling and setheight derive from a height.
    static int textSizeForHeight(int h) { return h * 4 / 7; }

signals:
    void action();
    void xopen();

protected:
    bool event(QEvent* e) override;
    void paintEvent(QPaintEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;

private:
    QColor m_litcolor{0, 255, 64};
    QColor m_offcolor{213, 213, 213};
    bool m_lit = false;
    QString m_caption;
    QString m_textfont = QStringLiteral("tahoma");
    QColor m_textLitcolor{0, 0, 0};
    QColor m_textOffColor{0, 0, 0};
    int m_textsize = 12;
    bool m_bold = true;
    bool m_underline = false;
    bool m_italic = false;
    int m_rad = 6;
    bool m_border = true;
    bool m_opened = false;
};
