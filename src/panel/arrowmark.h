// A small filled arrow that decorates the front-panel keys; it does nothing when clicked.
#pragma once

#include <QWidget>

class ArrowMark : public QWidget {
    Q_OBJECT
public:
    enum class Direction { Left, Right, Up, Down };
    ArrowMark(Direction direction, QWidget* parent = nullptr);
    Direction direction() const { return m_direction; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    Direction m_direction;
};
