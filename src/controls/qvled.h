// qvled: a drawn LED with rounded corners, lit or dark.
#pragma once

#include <QColor>
#include <QWidget>

class QPainter;

class qvled : public QWidget {
    Q_OBJECT
public:
    explicit qvled(QWidget* parent = nullptr);

    QColor litcolor() const { return m_litcolor; }
    QColor offcolor() const { return m_offcolor; }
    bool lit() const { return m_lit; }
    int rad() const { return m_rad; }
    // Kept for layouts that set it; the drawing does not consult it.
    bool border() const { return m_border; }

    // Layout setters: store and repaint when the value changes.
    void setLitColor(const QColor& c);
    void setOffColor(const QColor& c);
    void setBorder(bool b);

    // Draws the LED; the paint event calls it.
    void redraw(QPainter& p);
    void setlit(bool b);
    // "red", "lime" or "yellow" (any letter case) set the lit colour; other names keep it.
    // Repaints in every case.
    void setcolor(const QString& name);
    // Height becomes h; below 12 the fill loses its rounding (rad 0). Width is kept.
    void setheight(int h);
    void setrad(int r);

signals:
    void action();

protected:
    void paintEvent(QPaintEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;

private:
    QColor m_litcolor{0, 255, 64};
    QColor m_offcolor{208, 208, 208};
    bool m_lit = false;
    int m_rad = 6;
    bool m_border = true;
};
