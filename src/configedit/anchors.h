// Keeps a window's controls at their designed distances from the window's edges on resize.
#pragma once

#include <QRect>
#include <QSize>
#include <QWidget>

#include <vector>

class Anchors {
public:
    enum Edge { Left = 1, Top = 2, Right = 4, Bottom = 8 };

    // designSize is the window's size in its layout table.
    explicit Anchors(QSize designSize) : design(designSize) {}

    // Places w at designRect now and keeps the given edges anchored from then on.
    void add(QWidget* w, QRect designRect, int edges)
    {
        w->setGeometry(designRect);
        items.push_back({w, designRect, edges});
    }

    // Moves and stretches every control for the window size size.
    void apply(QSize size) const
    {
        for (const Item& it : items) {
            const QRect& r = it.rect;
            int x = r.x(), w = r.width(), y = r.y(), h = r.height();
            const int right = design.width() - (r.x() + r.width());
            const int bottom = design.height() - (r.y() + r.height());
            if ((it.edges & Right) && (it.edges & Left))
                w = size.width() - right - x;
            else if (it.edges & Right)
                x = size.width() - right - w;
            if ((it.edges & Bottom) && (it.edges & Top))
                h = size.height() - bottom - y;
            else if (it.edges & Bottom)
                y = size.height() - bottom - h;
            it.widget->setGeometry(x, y, w, h);
        }
    }

private:
    struct Item {
        QWidget* widget;
        QRect rect;
        int edges;
    };
    QSize design;
    std::vector<Item> items;
};
