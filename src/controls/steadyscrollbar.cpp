// SteadyScrollBar: skips the repaint of a range, step or value change that leaves the bar as
// it was last painted.
#include "controls/steadyscrollbar.h"

#include <QStyle>
#include <QStyleOptionSlider>

SteadyScrollBar::SteadyScrollBar(Qt::Orientation orientation, QWidget* parent)
    : QScrollBar(orientation, parent) {}

SteadyScrollBar::Look SteadyScrollBar::look() const {
    QStyleOptionSlider opt;
    initStyleOption(&opt);
    Look l;
    l.handle =
        style()->subControlRect(QStyle::CC_ScrollBar, &opt, QStyle::SC_ScrollBarSlider, this);
    l.empty = minimum() == maximum();
    l.atMinimum = value() == minimum();
    l.atMaximum = value() == maximum();
    return l;
}

void SteadyScrollBar::sliderChange(SliderChange change) {
    // A bar that shows itself when moved (transient scroll bars) is told of every change.
    const bool transient = style()->styleHint(QStyle::SH_ScrollBar_Transient, nullptr, this);
    if (!transient && everPainted && look() == painted) return;
    QScrollBar::sliderChange(change);
}

void SteadyScrollBar::paintEvent(QPaintEvent* e) {
    painted = look();
    everPainted = true;
    QScrollBar::paintEvent(e);
}
