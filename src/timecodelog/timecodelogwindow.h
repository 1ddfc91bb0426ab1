// View → Timecode Log: the timecode watch's live state, its counters since the last reset, the
// events newest first with a filter by kind, a plot of the last hour, the export of the events,
// the watch's thresholds and the show log's state.
#pragma once

#include "watch/event.h"

#include <QString>
#include <QTimer>
#include <QWidget>

#include <array>

class Anchors;
class EventListModel;
class JitterDriftPlot;
class QComboBox;
class QLabel;
class QPushButton;
class QSortFilterProxyModel;
class QSpinBox;
class QTableView;
class TimecodeWatcher;

class TimecodeLogWindow : public QWidget {
    Q_OBJECT
public:
    static constexpr int refreshMs = 200;

    explicit TimecodeLogWindow(TimecodeWatcher& watcher, QWidget* parent = nullptr);
    ~TimecodeLogWindow() override;

    // The thresholds and the retention as the settings hold them (0: four frame periods; 0:
    // keep every log), shown without reporting an edit.
    void showSettings(int stopMs, int driftPpm, int keepDays);
    // Where the show log goes, or what stops it; problem shows it as a warning.
    void setLogStatus(const QString& text, bool problem);

    // Reads the watch into the labels and the plot (a timer does this while the window shows).
    void refresh();
    // The Export… button: asks for a file, then writes the events the list shows.
    void exportEvents();
    // Writes the events the list shows, oldest first: JSON Lines for a name ending .jsonl, CSV
    // otherwise. False with a sentence in error when the file could not be written.
    bool exportTo(const QString& path, QString* error = nullptr) const;

    // Controls, for the tests.
    QLabel* stateLabel() const { return m_state; }
    QLabel* positionLabel() const { return m_position; }
    QLabel* rateLabel() const { return m_rate; }
    QLabel* driftLabel() const { return m_drift; }
    QLabel* jitterLabel() const { return m_jitter; }
    QLabel* countLabel(watch::Kind k) const { return m_counts[static_cast<std::size_t>(k)]; }
    QLabel* positionsLabel() const { return m_positions; }
    QLabel* intervalLabel() const { return m_interval; }
    QLabel* runDriftLabel() const { return m_runDrift; }
    QLabel* timesLabel() const { return m_times; }
    QLabel* logStatusLabel() const { return m_logStatus; }
    QPushButton* resetButton() const { return m_reset; }
    QPushButton* exportButton() const { return m_export; }
    QComboBox* kindFilter() const { return m_filter; }
    QTableView* eventList() const { return m_list; }
    JitterDriftPlot* plot() const { return m_plot; }
    QSpinBox* stopSpin() const { return m_stopMs; }
    QSpinBox* driftSpin() const { return m_driftPpm; }
    QSpinBox* daysSpin() const { return m_keepDays; }

signals:
    // The user changed a threshold or the retention.
    void settingsEdited(int stopMs, int driftPpm, int keepDays);

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void buildLive();
    void buildCounters();
    void buildListAndSettings();
    void filterChanged();

    TimecodeWatcher& w;
    Anchors* anchors;
    EventListModel* model;
    QSortFilterProxyModel* filtered;
    QTimer timer;
    int ticks = 0;

    QLabel* m_state = nullptr;
    QLabel* m_position = nullptr;
    QLabel* m_rate = nullptr;
    QLabel* m_drift = nullptr;
    QLabel* m_jitter = nullptr;
    std::array<QLabel*, watch::kindCount> m_counts{};
    QLabel* m_positions = nullptr;
    QLabel* m_interval = nullptr;
    QLabel* m_runDrift = nullptr;
    QLabel* m_times = nullptr;
    QLabel* m_logStatus = nullptr;
    QPushButton* m_reset = nullptr;
    QPushButton* m_export = nullptr;
    QComboBox* m_filter = nullptr;
    QTableView* m_list = nullptr;
    JitterDriftPlot* m_plot = nullptr;
    QSpinBox* m_stopMs = nullptr;
    QSpinBox* m_driftPpm = nullptr;
    QSpinBox* m_keepDays = nullptr;
};
