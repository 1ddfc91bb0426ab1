// A window's frame position and size as the preferences store reads and restores them.
#pragma once

#include "settings/config.h"

class QWidget;

class WidgetPlacement : public WindowPlacement {
public:
    explicit WidgetPlacement(QWidget& w) : w(w) {}
    int left() const override;
    int top() const override;
    int width() const override;
    int height() const override;
    void setLeft(int left) override;
    void setTop(int top) override;
    void setWidth(int width) override;
    void setHeight(int height) override;

private:
    QWidget& w;
};
