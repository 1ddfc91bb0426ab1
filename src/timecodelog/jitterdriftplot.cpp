// The Timecode Log's plot of jitter and drift over the last hour.
#include "timecodelog/jitterdriftplot.h"

#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>

// The jitter bars and the left scale's labels share this colour; the drift line and the right
// scale's labels use driftColour below.
const QColor JitterDriftPlot::jitterColour(40, 90, 200);
const QColor JitterDriftPlot::driftColour(200, 40, 40);

namespace {

// One hour in nanoseconds: the plot's full width, and the age beyond which a point is not drawn.
constexpr std::int64_t hourNs = 3600'000'000'000;

// The smallest of 1, 2, 5 × 10^n at or above v.
double niceAbove(double v) {
    // p is the power of ten at or below v; the max keeps log10 off zero and negative input. For v
    // = 130, p = 100: 1 × 100 is below 130, so 2 × 100 = 200 is returned; for v = 100 the answer
    // is 100 itself.
    const double p = std::pow(10.0, std::floor(std::log10(std::max(v, 1e-9))));
    for (double m : {1.0, 2.0, 5.0, 10.0})
        if (m * p >= v) return m * p;
    return 10 * p;
}

} // namespace

JitterDriftPlot::JitterDriftPlot(QWidget* parent) : QWidget(parent) {
    setMinimumSize(200, 80);
}

// The points are moved in rather than copied; update() only schedules a repaint, so the new
// history is drawn at the next paint event.
void JitterDriftPlot::setHistory(std::vector<watch::HistoryPoint> p, std::int64_t nowNs) {
    points = std::move(p);
    now = nowNs;
    update();
}

// Counts every point held, including any older than an hour that paintEvent skips. The top is at
// least 100 us, so an empty or quiet history still gets a 100 us scale; a largest jitter of 130 us
// gives 200 us.
double JitterDriftPlot::jitterScale() const {
    std::uint32_t top = 0;
    for (const auto& p : points)
        top = std::max(top, p.jitterUs);
    return niceAbove(std::max<double>(top, 100));
}

// Points without a drift value are ignored, and the largest magnitude of either sign sets one
// symmetric scale around zero, at least 10 ppm: a worst drift of -23 ppm gives ±50 ppm.
double JitterDriftPlot::driftScale() const {
    double top = 0;
    for (const auto& p : points)
        if (p.driftPpm) top = std::max(top, std::abs(*p.driftPpm));
    return niceAbove(std::max(top, 10.0));
}

void JitterDriftPlot::paintEvent(QPaintEvent*) {
    QPainter g(this);
    g.fillRect(rect(), Qt::white);
    const QFontMetrics fm(font());
    // Both scales are worked out once per paint, so the labels and the drawn data agree.
    const double jTop = jitterScale();
    const double dTop = driftScale();
    const QString jLabel = QStringLiteral("%1 us").arg(QString::number(jTop, 'f', 0));
    const QString dLabel = QStringLiteral("+%1 ppm").arg(QString::number(dTop, 'f', 0));
    // The left margin fits the jitter scale's top label, or half of "-60 min", since that label is
    // centred on the plot's left edge, plus an 8 px gap.
    const int left = std::max(fm.horizontalAdvance(jLabel),
                              fm.horizontalAdvance(QStringLiteral("-60 min")) / 2) +
                     8;
    const int right = fm.horizontalAdvance(dLabel) + 10;
    // A text row is left above for the titles and one below for the time labels; both sides are
    // held to at least 10 px so a very small widget still gets a frame.
    const QRect area(left, fm.height() + 4, std::max(10, width() - left - right),
                     std::max(10, height() - 2 * fm.height() - 8));
    g.setPen(QColor(200, 200, 200));
    g.drawRect(area);
    // Ten-minute lines, and the drift's zero.
    for (int m = 10; m < 60; m += 10) {
        // Integer arithmetic: with a 600 px wide area, m = 10 falls 100 px in from the left edge.
        const int x = area.left() + area.width() * m / 60;
        g.drawLine(x, area.top(), x, area.bottom());
    }
    // Drift's zero sits at mid-height because drift spans ±dTop around it, while jitter grows up
    // from the bottom edge.
    const int zero = area.top() + area.height() / 2;
    g.drawLine(area.left(), zero, area.right(), zero);

    g.setPen(Qt::black);
    // Seven time labels, each in an 80 px box centred on its line: m = 0 reads "-60 min" at the
    // left edge and m = 60 reads "now" at the right.
    for (int m = 0; m <= 60; m += 10) {
        const int x = area.left() + area.width() * m / 60;
        const QString label =
            m == 60 ? QStringLiteral("now") : QStringLiteral("-%1 min").arg(60 - m);
        g.drawText(QRect(x - 40, area.bottom() + 2, 80, fm.height()), Qt::AlignHCenter, label);
    }
    g.setPen(jitterColour);
    // Scale labels are centred vertically on the frame's top and bottom edges.
    g.drawText(QRect(0, area.top() - fm.height() / 2, left - 4, fm.height()), Qt::AlignRight,
               jLabel);
    g.drawText(QRect(0, area.bottom() - fm.height() / 2, left - 4, fm.height()), Qt::AlignRight,
               QStringLiteral("0 us"));
    g.drawText(QRect(left, 0, area.width() / 2, fm.height()), Qt::AlignLeft,
               QStringLiteral("quarter-frame jitter, largest per second"));
    g.setPen(driftColour);
    g.drawText(QRect(area.right() + 4, area.top() - fm.height() / 2, right, fm.height()),
               Qt::AlignLeft, dLabel);
    g.drawText(QRect(area.right() + 4, area.bottom() - fm.height() / 2, right, fm.height()),
               Qt::AlignLeft, QStringLiteral("-%1 ppm").arg(QString::number(dTop, 'f', 0)));
    g.drawText(QRect(area.left() + area.width() / 2, 0, area.width() / 2, fm.height()),
               Qt::AlignRight, QStringLiteral("drift over the last minute"));

    // Maps a monotonic time to x: now lands on the right edge and an hour ago on the left. In a
    // 600 px area, a point 15 minutes old is at fraction 0.75, so 450 px from the left.
    const auto xOf = [&](std::int64_t ns) {
        return area.left() +
               static_cast<double>(area.width()) *
                   (1.0 - static_cast<double>(now - ns) / static_cast<double>(hourNs));
    };
    // Clipping keeps bars and line inside the frame, including points stamped after now, which map
    // past the right edge.
    g.setClipRect(area);
    // Jitter as a bar a second wide; drift as a line, broken where the time code stopped.
    g.setPen(jitterColour);
    for (const auto& p : points) {
        if (now - p.monoNs > hourNs) continue;
        const double x = xOf(p.monoNs);
        // Each bar rises from the bottom edge by its share of the scale's top, capped at the full
        // height.
        const double h = area.height() * std::min(1.0, p.jitterUs / jTop);
        g.drawLine(QPointF(x, area.bottom()), QPointF(x, area.bottom() - h));
    }
    QPainterPath drift;
    // open says whether the path has a current point to continue from; previous is that point's
    // time.
    bool open = false;
    std::int64_t previous = 0;
    for (const auto& p : points) {
        // A point too old, or one without a drift value, ends the current segment so the line does
        // not bridge it.
        if (now - p.monoNs > hourNs || !p.driftPpm) {
            open = false;
            continue;
        }
        const QPointF at(xOf(p.monoNs),
                         zero - (area.height() / 2.0) * std::clamp(*p.driftPpm / dTop, -1.0, 1.0));
        // Consecutive points join only when at most two seconds apart: points at 10 s and 11 s
        // join, while 10 s then 13 s starts a new subpath.
        if (open && p.monoNs - previous <= 2'000'000'000)
            drift.lineTo(at);
        else
            drift.moveTo(at);
        open = true;
        previous = p.monoNs;
    }
    // Antialiasing is switched on only after the bars are drawn, so it smooths the drift line
    // while the one-pixel bars stay sharp.
    g.setRenderHint(QPainter::Antialiasing);
    g.setPen(QPen(driftColour, 1.5));
    g.drawPath(drift);
}
