// SteadyScrollBar: a scroll bar that repaints only when what it shows changes.
//
// A list that grows all the time changes its scroll bar's range with every new row. A plain
// QScrollBar repaints the whole bar for each change, even when the handle keeps its size and
// place, as it does once a list holds a few hundred rows.
#pragma once

#include <QRect>
#include <QScrollBar>

class SteadyScrollBar : public QScrollBar {
    Q_OBJECT
public:
    explicit SteadyScrollBar(Qt::Orientation orientation, QWidget* parent = nullptr);

    // What the bar's drawing depends on beyond its size, style and state: the handle's place and
    // whether the value sits at an end or there is nothing to scroll.
    struct Look {
        QRect handle;
        bool empty = false;
        bool atMinimum = false;
        bool atMaximum = false;
        bool operator==(const Look&) const = default;
    };
    Look look() const;

protected:
    void sliderChange(SliderChange change) override;
    void paintEvent(QPaintEvent* e) override;

private:
    Look painted;
    bool everPainted = false;
};
