// CaptionedControl: what qvkey and qvpoz share, a lit or unlit body with a centred caption in a
// chosen text style.
#pragma once

#include "controls/repaintingsetter.h"

#include <QColor>
#include <QFont>
#include <QString>
#include <QWidget>

#include <memory>
#include <vector>

class QPainter;
class QTextLayout;

class CaptionedControl : public QWidget {
    Q_OBJECT
public:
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

    // Layout setters: store and repaint when the value changes.
    void setLitColor(const QColor& c) { set(m_litcolor, c); }
    void setOffColor(const QColor& c) { set(m_offcolor, c); }
    void setTextFont(const QString& name) { set(m_textfont, name); }
    void setTextLitColor(const QColor& c) { set(m_textLitcolor, c); }
    void setTextOffColor(const QColor& c) { set(m_textOffColor, c); }
    void setBold(bool b) { set(m_bold, b); }
    void setUnderline(bool b) { set(m_underline, b); }
    void setItalic(bool b) { set(m_italic, b); }

    // The open handling; runs once, by itself when the control is first polished (just before it
    // is first shown). A holder that wants to override what it sets calls it first.
    virtual void open() = 0;
    bool isOpened() const { return m_opened; }

    // Draws the control; the paint event calls it.
    virtual void redraw1(QPainter& p) = 0;
    // Changes the caption unless s equals it apart from letter case.
    void setcaption(const QString& s);
    void setlit(bool b) { set(m_lit, b); }

    // Text size the open handling and setheight derive from a height.
    static int textSizeForHeight(int h) { return h * 4 / 7; }

protected:
    CaptionedControl(QWidget* parent, const QColor& offcolor, const QString& caption);
    ~CaptionedControl() override;

    bool event(QEvent* e) override;
    void paintEvent(QPaintEvent* e) override;

    template <typename T> void set(T& field, const T& value) {
        controls::setAndRepaint(*this, field, value);
    }
    // "red": red body, white lit text; "lime": green body, black lit text; other names keep the
    // colours. Repaints in every case.
    void useColourName(const QString& name);
    // The caption centred across a control w wide, its baseline half the text size below the
    // middle of h, moved by deltay.
    // fitMargin >= 0 narrows a caption wider than the control to fit inside that margin.
    void drawCaption(QPainter& p, int w, int h, int deltay, int fitMargin = -1) const;
    // The left edge of every character of text, and the right edge of the last, as drawCaption
    // would place text in a control w wide (text.size() + 1 values). Empty for an empty text.
    std::vector<qreal> captionEdges(const QString& text, int w, int fitMargin = -1) const;
    // setcaption calls it after the caption changed from before: the whole control repaints.
    virtual void captionChanged(const QString& before);

    QColor m_litcolor{0, 255, 64};
    QColor m_offcolor;
    bool m_lit = false;
    QString m_caption;
    QString m_textfont = QStringLiteral("tahoma");
    QColor m_textLitcolor{0, 0, 0};
    QColor m_textOffColor{0, 0, 0};
    int m_textsize = 12;
    bool m_bold = true;
    bool m_underline = false;
    bool m_italic = false;
    bool m_opened = false;

private:
    // The caption's font, resolved again only when the text style changes: finding a family
    // asks the font database, which would cost every repaint of a running timecode.
    const QFont& captionFont() const;
    struct FontCache {
        QString name;
        int size = -1;
        bool bold = false, underline = false, italic = false;
        QFont font;
    };
    mutable FontCache m_fontCache;
    // text shaped in font, for this control: a running timecode is drawn far more often than
    // it changes, and every change needs the shape of the old text and of the new one.
    struct Shaped {
        QString text;
        QFont font;
        std::unique_ptr<QTextLayout> layout;
        qreal width = 0;
    };
    const Shaped& shaped(const QString& text) const;
    mutable Shaped m_shaped[2];
    mutable int m_shapedNext = 0;
};
