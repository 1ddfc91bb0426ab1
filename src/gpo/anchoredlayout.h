// Places child widgets at fixed design geometry and keeps their anchored edges at the same
// distance from the container's edges when the container is resized.
#pragma once

#include <QLayout>
#include <QList>
#include <QRect>

class AnchoredLayout : public QLayout {
public:
    // design is the container size the geometries are given for.
    explicit AnchoredLayout(QSize design, QWidget* parent = nullptr);
    ~AnchoredLayout() override;

    // geometry is left, top, width × height at the design size.
    void addWidget(QWidget* w, QRect geometry, Qt::Edges anchors);
    // The geometry w gets in a container of the given size.
    static QRect place(QRect geometry, Qt::Edges anchors, QSize design, QSize size);

    void addItem(QLayoutItem* item) override;
    QLayoutItem* itemAt(int index) const override;
    QLayoutItem* takeAt(int index) override;
    int count() const override { return static_cast<int>(entries.size()); }
    QSize sizeHint() const override { return design; }
    QSize minimumSize() const override { return {0, 0}; }
    void setGeometry(const QRect& r) override;

private:
    struct Entry {
        QLayoutItem* item;
        QRect geometry;
        Qt::Edges anchors;
    };
    QSize design;
    QList<Entry> entries;
};
