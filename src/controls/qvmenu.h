// qvmenu: a drawn choice control, a caption bar over a grid of cells, one per choice.
#pragma once

#include <QColor>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <cstdint>
#include <functional>

class QPainter;

class qvmenu : public QWidget {
    Q_OBJECT
public:
    explicit qvmenu(QWidget* parent = nullptr);

    QColor fcolor() const { return m_fcolor; }
    QString Textfont() const { return m_textfont; }
    QColor captioncolor() const { return m_captioncolor; }
    int textsize() const { return m_textsize; }
    QString caption() const { return m_caption; }
    int justify() const { return m_justify; }
    int barheight() const { return m_barheight; }
    int rad() const { return m_rad; }
    QStringList array1() const { return m_array1; }
    int colmax() const { return m_colmax; }
    int lrsp() const { return m_lrsp; }
    QColor offcolor() const { return m_offcolor; }
    QColor textcolor() const { return m_textcolor; }
    int xsp() const { return m_xsp; }
    int xw() const { return m_xw; }
    int yh() const { return m_yh; }
    int ysp() const { return m_ysp; }
    int itemindex() const { return m_itemindex; }
    QColor litcolor() const { return m_litcolor; }
    bool bborder() const { return m_bborder; }
    QColor bbcolor() const { return m_bbcolor; }
    int offset() const { return m_offset; }
    int rowcount() const { return m_rowcount; }

    // Layout setters: store and repaint when the value changes.
    void setTextFont(const QString& name);
    void setCaptionColor(const QColor& c);
    // 0 means the toolkit's default size.
    void setTextSize(int n);
    void setBarHeight(int h);
    void setRad(int r);
    void setColMax(int n);
    void setLrsp(int n);
    void setOffColor(const QColor& c);
    void setTextColor(const QColor& c);
    void setXsp(int n);
    void setYsp(int n);
    void setItemIndex(int i);
    void setLitColor(const QColor& c);
    void setBBorder(bool b);
    void setBBColor(const QColor& c);

    // Asked by setmenu for the current choice of the setting `offset` (its low eight bits).
    // Without a callback the current choice becomes 0.
    using GetValue = std::function<std::uint8_t(std::uint8_t offset)>;
    void setGetvalue(GetValue f) { m_getvalue = std::move(f); }

    // The open handling: lit colour (197, 255, 197), frame colour (127, 127, 127), then xopen,
    // then a repaint. Runs once, by itself when the menu is first polished; a holder that wants
    // to override it calls it first.
    void open();
    bool isOpened() const { return m_opened; }

    // Draws the whole control; the paint event calls it.
    void redraw1(QPainter& p);
    void setfcolor(const QColor& c);
    // 0 left, 1 centre, 2 right; 3 or more shows "0=Left, 1=center, 2=right" and keeps it.
    void Setjustify(int j);
    // Draws s in up to three lines in a cell (see breakLines).
    void Draws123(QPainter& p, const QString& s, int x, int y, int w, int a);
    // Draws the cells.
    void xdraw(QPainter& p);
    void Add2array(const QString& s);
    // Appends the tab-separated fields of s as choices, each without its surrounding blanks
    // (the last one as it stands); two adjacent tabs give an empty choice that keeps its place.
    void Addstr(const QString& s);
    void Clrmenu();
    // Fills the menu from one definition line: offset <tab> caption <tab> (unused) <tab>
    // choice <tab> choice ...; asks getvalue for the current choice.
    void setmenu(const QString& line);
    void Setcaption(const QString& s);

    // The arithmetic of the grid, free of pixels.
    // Cells per row for n choices (0 = one row) and the rows they need.
    static int colmaxFor(int n);
    static int rowcountFor(int n);
    struct Grid {
        int columns = 0, rows = 0, xw = 0, yh = 0;
    };
    // Columns, rows and cell size of n choices in a w × h control.
    static Grid gridFor(int n, int colmax, int w, int h, int barheight, int lrsp, int xsp, int ysp);
    // The choice under (mx, my), or -1 where a press is ignored (gap, margin, caption bar, or a
    // cell position beyond the last choice).
    static int hitChoice(int mx, int my, int n, int colmax, int xw, int yh, int barheight, int lrsp,
                         int xsp, int ysp);
    // Left edge of text sw wide drawn in a box x, w with alignment a.
    static int alignedX(int x, int w, int sw, int a);
    // A cell text broken into the pieces Draws123 draws, each with its baseline offset from the
    // cell's text line: a backslash always breaks; otherwise text wider than w - 4 breaks at a
    // blank, twice if the rest is still too wide.
    struct Piece {
        QString text;
        int dy = 0;
    };
    static QList<Piece> breakLines(const QString& s, int w,
                                   const std::function<int(const QString&)>& width);

signals:
    void xopen();
    void setvalue(std::uint8_t offset, std::uint8_t choice);

protected:
    bool event(QEvent* e) override;
    void paintEvent(QPaintEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void Draws(QPainter& p, const QString& s, int x, int y, int w, int a);

private:
    void drawcaption(QPainter& p, int baseline);
    void setChoicesShape();

    QColor m_fcolor{0, 64, 128};
    QString m_textfont = QStringLiteral("tahoma");
    QColor m_captioncolor{255, 255, 255};
    int m_textsize = 12;
    QString m_caption = QStringLiteral("Undefined");
    int m_justify = 0;
    int m_barheight = 20;
    int m_rad = 0;
    QStringList m_array1;
    int m_colmax = 0;
    int m_lrsp = 6;
    QColor m_offcolor{213, 213, 213};
    QColor m_textcolor{0, 0, 0};
    int m_xsp = 12;
    int m_xw = 0;
    int m_yh = 0;
    int m_ysp = 12;
    int m_itemindex = 0;
    QColor m_litcolor{197, 255, 197};
    bool m_bborder = true;
    QColor m_bbcolor{128, 128, 128};
    int m_offset = 0;
    int m_rowcount = 1;
    GetValue m_getvalue;
    bool m_opened = false;
};
