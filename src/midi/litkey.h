// The port keys "open": a push button that is lit (light green) while its port is open.
#pragma once

#include <QColor>
#include <QPushButton>

class LitKey : public QPushButton {
    Q_OBJECT
public:
    explicit LitKey(QWidget* parent = nullptr);

    bool lit() const { return isLit; }
    void setLit(bool on);
    static QColor litColour() { return QColor(128, 255, 128); }

private:
    bool isLit = false;
};
