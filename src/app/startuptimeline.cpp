// Marks on the way from the program's start to its first window.
#include "app/startuptimeline.h"

#include <QByteArray>
#include <QEvent>
#include <QObject>
#include <QWidget>
#include <QWindow>
#include <QtGlobal>

#include <chrono>
#include <cstdio>
#include <cstdlib>

namespace startup {

namespace {

struct Timeline {
    bool on = false;
    qint64 originNs = -1;
};

const Timeline& timeline() {
    static const Timeline t = [] {
        Timeline r;
        const char* v = std::getenv("RX9_STARTUP_TIMELINE");
        if (!v) return r;
        r.on = true;
        char* end = nullptr;
        const long long ns = std::strtoll(v, &end, 10);
        if (end != v && *end == '\0' && ns > 0) r.originNs = ns;
        return r;
    }();
    return t;
}

// The monotonic clock (CLOCK_MONOTONIC on Linux, the one a benchmark reads when it starts us).
qint64 nowNs() {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// Marks the first Expose of the window and the first Paint of its widget, then lets go.
class FirstFrame : public QObject {
public:
    FirstFrame(QWidget& w, const char* name) : QObject(&w), name(name) {
        w.installEventFilter(this);
        if (QWindow* h = w.windowHandle()) h->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* o, QEvent* e) override {
        if (e->type() == QEvent::Expose && !exposed) {
            exposed = true;
            mark((name + " exposed").constData());
        } else if (e->type() == QEvent::Paint && !painted) {
            painted = true;
            mark((name + " first paint").constData());
        }
        return QObject::eventFilter(o, e);
    }

private:
    QByteArray name;
    bool exposed = false, painted = false;
};

} // namespace

bool enabled() {
    return timeline().on;
}

void watchFirstFrame(QWidget& window, const char* name) {
    if (!enabled()) return;
    new FirstFrame(window, name);
}

void mark(const char* what) {
    const Timeline& t = timeline();
    if (!t.on) return;
    static const qint64 first = t.originNs > 0 ? t.originNs : nowNs();
    std::fprintf(stderr, "startup %8.2f %s\n", static_cast<double>(nowNs() - first) / 1e6, what);
}

} // namespace startup
