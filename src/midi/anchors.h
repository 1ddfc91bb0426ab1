// Keeps controls anchored to the window edges they follow when the window is resized.
#pragma once

#include <QRect>
#include <QSize>
#include <QVector>

class QWidget;

class Anchors {
public:
    enum Edge { Left = 1, Top = 2, Right = 4, Bottom = 8, All = Left | Top | Right | Bottom };

    // designSize: the window's size the geometries were laid out for.
    explicit Anchors(QSize designSize) : design(designSize) {}

    // Records w at its current geometry; edges is a combination of Edge values. A control that
    // follows neither left nor right keeps its left edge (likewise for top and bottom).
    void add(QWidget* w, int edges);
    void apply(QSize windowSize) const;

private:
    struct Entry {
        QWidget* widget;
        QRect designRect;
        int edges;
    };
    QSize design;
    QVector<Entry> entries;
};
