// Shared fixture for the drawn-control tests: one application, paint counting and pixels.
#pragma once

#include <QApplication>
#include <QCoreApplication>
#include <QEvent>
#include <QImage>
#include <QPaintEvent>
#include <QPixmap>
#include <QRegion>
#include <QScreen>
#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

#include <functional>

inline QApplication& testApp() {
    static int argc = 1;
    static char name[] = "controls_test";
    static char* argv[] = {name, nullptr};
    static QApplication* app = new QApplication(argc, argv);
    return *app;
}

class ControlTest : public ::testing::Test {
protected:
    void SetUp() override { testApp(); }
};

// Counts the paint events a widget receives.
class PaintCounter : public QObject {
public:
    explicit PaintCounter(QWidget& w) { w.installEventFilter(this); }
    int count = 0;

protected:
    bool eventFilter(QObject*, QEvent* e) override {
        if (e->type() == QEvent::Paint) ++count;
        return false;
    }
};

// Shows w as a window and lets every pending paint happen.
inline void showAndSettle(QWidget& w) {
    w.show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(&w));
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
}

// Paints that op causes on a shown, settled widget.
inline int paintsCausedBy(QWidget& w, const std::function<void()>& op) {
    showAndSettle(w);
    PaintCounter counter(w);
    op();
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
    return counter.count;
}

inline QImage grabbed(QWidget& w) {
    return w.grab().toImage().convertToFormat(QImage::Format_RGB32);
}

// What a shown window holds now, as its repaints so far have left it (not painted again).
inline QImage onScreen(QWidget& window) {
    return window.screen()
        ->grabWindow(window.winId())
        .toImage()
        .convertToFormat(QImage::Format_RGB32);
}

// The region of the last paint event a widget received.
class PaintRegion : public QObject {
public:
    explicit PaintRegion(QWidget& w) { w.installEventFilter(this); }
    QRegion last;

protected:
    bool eventFilter(QObject*, QEvent* e) override {
        if (e->type() == QEvent::Paint) last = static_cast<QPaintEvent*>(e)->region();
        return false;
    }
};

inline QColor pixel(const QImage& img, int x, int y) {
    return img.pixelColor(x, y);
}
