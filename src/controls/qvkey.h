// qvkey: a drawn key with a centred caption that can be lit.
#pragma once

#include "controls/captionedcontrol.h"

class qvkey : public CaptionedControl {
    Q_OBJECT
public:
    explicit qvkey(QWidget* parent = nullptr);

    int rad() const { return m_rad; }
    bool border() const { return m_border; }

    // Layout setter: stores and repaints when the value changes.
    void setBorder(bool b) { set(m_border, b); }

    // The open handling: font "tahoma", text size from the height (height * 4 / 7), then
    // xopen. Runs once, by itself when the key is first polished (just before it is first
    // shown); a holder that wants to override what it sets calls it first.
    void open() override;

    // Draws the key; the paint event calls it.
    void redraw1(QPainter& p) override;
    // "red": red body, white lit text; "lime": green body, black lit text; other names keep the
    // colours. Repaints in every case.
    void setlitcolor(const QString& name) { useColourName(name); }
    // Height becomes h, text size height * 4 / 7; below 12 the corners lose their rounding.
    void setheight(int h);
    void setrad(int r) { set(m_rad, r); }
    void settextsize(int n) { set(m_textsize, n); }
    void Toglit() { setlit(!m_lit); }
    // A new lit colour; pure red also makes the lit text white.
    void Setcolor(const QColor& c);

signals:
    void action();
    void xopen();

protected:
    void mousePressEvent(QMouseEvent* e) override;

private:
    int m_rad = 6;
    bool m_border = true;
};
