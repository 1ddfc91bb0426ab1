// Puts the application's menu bar at the top of a window, above the window's designed area.
#include "app/windowmenubar.h"

#include "utils/anchors.h"

#include <QMainWindow>
#include <QMenuBar>
#include <QVBoxLayout>

QWidget* attachMenuBar(QWidget* window, QMenuBar* bar) {
    const QSize design = window->size();
    const QSize minimum = window->minimumSize();
    const int barHeight = bar->sizeHint().height();
    QWidget* area = nullptr;
    if (auto* main = qobject_cast<QMainWindow*>(window)) {
        main->setMenuBar(bar);
        area = main->centralWidget();
    } else {
        area = new QWidget(window);
        area->setObjectName(QStringLiteral("clientArea"));
        area->resize(design);
        const QObjectList children = window->children(); // the loop changes the list
        for (QObject* child : children) {
            if (child == area || child == bar) continue;
            if (auto* anchors = qobject_cast<Anchors*>(child)) {
                anchors->setContainer(area);
                continue;
            }
            auto* w = qobject_cast<QWidget*>(child);
            if (!w || w->isWindow()) continue;
            // A new parent hides a widget; show again the ones the window had not hidden.
            const bool hidden = w->isHidden() && w->testAttribute(Qt::WA_WState_ExplicitShowHide);
            const QRect place = w->geometry();
            w->setParent(area);
            w->setGeometry(place);
            if (!hidden) w->show();
        }
        auto* layout = new QVBoxLayout(window);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->setSpacing(0);
        layout->setMenuBar(bar);
        layout->addWidget(area);
    }
    if (minimum.height() > 0) window->setMinimumHeight(minimum.height() + barHeight);
    window->resize(design.width(), design.height() + barHeight);
    // On a window already shown, the new parts show at once rather than at the next turn of the
    // event loop, so that no paint comes without them.
    if (window->isVisible()) {
        bar->show();
        if (area) area->show();
    }
    return area;
}
