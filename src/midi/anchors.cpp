// Geometry of anchored controls under a window resize.
#include "anchors.h"

#include <QWidget>

// Stores the widget's geometry at the time of the call. apply always starts again from this stored
// rectangle, so repeated resizes never add up.
void Anchors::add(QWidget* w, int edges) { entries.push_back({w, w->geometry(), edges}); }

// Example: a design width of 400 and a window width of 500 give dw = 100. A control at x 10 with
// width 50 becomes 150 wide when anchored Left|Right, and moves to x 110 when anchored Right only.
void Anchors::apply(QSize size) const {
    const int dw = size.width() - design.width();
    const int dh = size.height() - design.height();
    for (const Entry& e : entries) {
        QRect r = e.designRect;
        const bool left = e.edges & Left, right = e.edges & Right;
        const bool top = e.edges & Top, bottom = e.edges & Bottom;
        if (right && left) r.setWidth(r.width() + dw);
        else if (right) r.moveLeft(r.left() + dw);
        if (bottom && top) r.setHeight(r.height() + dh);
        else if (bottom) r.moveTop(r.top() + dh);
        e.widget->setGeometry(r);
    }
}
