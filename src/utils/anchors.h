// Keeps child widgets anchored to edges of their window as it resizes, the way the window
// geometry tables give them (left, top, width x height, anchored edges).
#pragma once

#include <QObject>
#include <QRect>
#include <QSize>
#include <QVector>

class QWidget;

class Anchors : public QObject {
    Q_OBJECT
public:
    enum Edge { Left = 1, Top = 2, Right = 4, Bottom = 8 };

    // Watches container (the window, or a group box) for resizes.
    explicit Anchors(QWidget* container);

    // Places w at rect inside the container and keeps the given edges (an or of Edge) at their
    // distance from the container's edges. Left|Top keeps it where it is; Left|Right stretches
    // it; Right alone moves it with the right edge.
    void place(QWidget* w, const QRect& rect, int edges = Left | Top);

    // Repositions every placed widget for the container's current size.
    void apply();

    // Watches another container of the same design size instead, after the placed widgets
    // moved into it (a window's controls moving below a menu bar).
    void setContainer(QWidget* c);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct Item {
        QWidget* widget;
        QRect rect;
        int edges;
    };
    QWidget* container;
    QSize designSize;
    QVector<Item> items;
};
