// The Timecode Log's plot of the last hour: the largest quarter-frame deviation of each second
// (microseconds, left scale) and the drift over the minute before it (ppm, right scale).
#pragma once

#include "watch/timecodewatch.h"

#include <QWidget>

#include <vector>

class JitterDriftPlot : public QWidget {
    Q_OBJECT
public:
    explicit JitterDriftPlot(QWidget* parent = nullptr);

    // The seconds to draw (at most an hour of them) and the time at the right edge.
    void setHistory(std::vector<watch::HistoryPoint> points, std::int64_t nowNs);
    const std::vector<watch::HistoryPoint>& history() const { return points; }
    // The tops of the two scales as last drawn: microseconds and ppm either way.
    double jitterScale() const;
    double driftScale() const;

    static const QColor jitterColour;
    static const QColor driftColour;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    std::vector<watch::HistoryPoint> points;
    std::int64_t now = 0;
};
