// View → Timecode Log: layout, the live state and counters, the filtered list and its export.
#include "timecodelog/timecodelogwindow.h"

#include "timecodelog/eventlistmodel.h"
#include "timecodelog/jitterdriftplot.h"
#include "utils/anchors.h"
#include "utils/atomicsave.h"
#include "utils/dialogs.h"
#include "watch/eventformat.h"
#include "watch/timecodewatcher.h"

#include <QComboBox>
#include <QDate>
#include <QDir>
#include <QFontDatabase>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QSortFilterProxyModel>
#include <QSpinBox>
#include <QStandardPaths>
#include <QTableView>

namespace {

// Creates a label owned by parent at a fixed place; callers that must follow resizing hand it to
// the anchors afterwards.
QLabel* label(QWidget* parent, const QString& text, int left, int top, int width, int height) {
    auto* l = new QLabel(text, parent);
    l->setGeometry(left, top, width, height);
    return l;
}

// The special text replaces the display at the lowest value: with a range from 0, "four frames" or
// "always" shows instead of 0.
QSpinBox* spin(QWidget* parent, int low, int high, const QString& suffix, const QString& special) {
    auto* s = new QSpinBox(parent);
    s->setRange(low, high);
    s->setSuffix(suffix);
    if (!special.isEmpty()) s->setSpecialValueText(special);
    // Reported once the value is committed, not at every digit typed.
    s->setKeyboardTracking(false);
    return s;
}

} // namespace

// model and filtered are built in the initialiser list before the build steps, since
// buildListAndSettings connects the list to them. Qt::Window makes this a separate top-level
// window even with a parent, and the first refresh fills the labels and plot before it is ever
// shown.
TimecodeLogWindow::TimecodeLogWindow(TimecodeWatcher& watcher, QWidget* parent)
    : QWidget(parent, Qt::Window), w(watcher), anchors(new Anchors(this)),
      model(new EventListModel(watcher, this)), filtered(new QSortFilterProxyModel(this)) {
    setWindowTitle(QStringLiteral("Timecode Log"));
    resize(760, 616);
    setMinimumSize(600, 480);
    buildLive();
    buildCounters();
    buildListAndSettings();
    timer.setInterval(refreshMs);
    connect(&timer, &QTimer::timeout, this, &TimecodeLogWindow::refresh);
    // Errors that come while the log shows are seen as they come.
    connect(&w, &TimecodeWatcher::errorUnseenChanged, this, [this](bool unseen) {
        if (unseen && isVisible()) w.markSeen();
    });
    refresh();
}

TimecodeLogWindow::~TimecodeLogWindow() = default;

void TimecodeLogWindow::buildLive() {
    auto* group = new QGroupBox(QStringLiteral("Now"), this);
    group->setGeometry(10, 8, 300, 150);
    // Captions and their tops pair up by index, five of each.
    const char* const captions[] = {
        "State:", "Position:", "Rate:", "Drift (60 s):", "Jitter (last s):"};
    constexpr int tops[] = {22, 46, 74, 96, 118};
    for (int i = 0; i < 5; ++i)
        label(group, QString::fromLatin1(captions[i]), 10, tops[i], 95, 20);
    m_state = label(group, QString(), 110, 22, 180, 20);
    QFont bold = m_state->font();
    bold.setBold(true);
    m_state->setFont(bold);
    // The position label is taller for its 20 px fixed-width digits and starts at 42 rather than
    // 46, so it sits centred on its caption's row.
    m_position = label(group, QString(), 110, 42, 180, 28);
    QFont digits = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    digits.setPixelSize(20);
    digits.setBold(true);
    m_position->setFont(digits);
    m_rate = label(group, QString(), 110, 74, 180, 20);
    m_drift = label(group, QString(), 110, 96, 180, 20);
    m_jitter = label(group, QString(), 110, 118, 180, 20);
}

void TimecodeLogWindow::buildCounters() {
    auto* group = new QGroupBox(QStringLiteral("Since the last reset"), this);
    // The group widens with the window; its left and top edges stay put.
    anchors->place(group, QRect(320, 8, 430, 150), Anchors::Left | Anchors::Top | Anchors::Right);
    // A small interface font, as in the main window, keeps the figures within the group.
    QFont small = group->font();
    small.setPixelSize(11);
    group->setFont(small);
    m_positions = label(group, QString(), 10, 20, 82, 18);
    for (std::size_t i = 0; i < watch::kindCount; ++i) {
        // Positions first, then the kinds, five to a row.
        const int cell = static_cast<int>(i) + 1;
        m_counts[i] = label(group, QString(), 10 + 84 * (cell % 5), 20 + 20 * (cell / 5), 82, 18);
    }
    m_interval = label(group, QString(), 10, 62, 410, 36);
    m_interval->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    m_runDrift = label(group, QString(), 10, 98, 320, 18);
    m_times = label(group, QString(), 10, 118, 320, 18);
    m_reset = new QPushButton(QStringLiteral("Reset"), group);
    m_reset->setGeometry(340, 116, 80, 26);
    m_reset->setToolTip(QStringLiteral("Start the counters and statistics afresh"));
    // Refreshing straight after the reset shows the cleared counters without waiting for the
    // timer.
    connect(m_reset, &QPushButton::clicked, this, [this] {
        w.resetStatistics();
        refresh();
    });
}

void TimecodeLogWindow::buildListAndSettings() {
    const int lr = Anchors::Left | Anchors::Right;
    m_plot = new JitterDriftPlot(this);
    anchors->place(m_plot, QRect(10, 166, 740, 160), Anchors::Top | lr);

    label(this, QStringLiteral("Show:"), 10, 336, 40, 20);
    m_filter = new QComboBox(this);
    m_filter->setGeometry(50, 334, 160, 22);
    m_filter->addItem(QStringLiteral("All kinds"));
    // Item 0 means every kind and kind items follow it; filterChanged depends on that order and on
    // each name matching what the list model gives under kindRole.
    for (watch::Kind k : watch::allKinds)
        m_filter->addItem(QString::fromLatin1(watch::kindName(k)));
    connect(m_filter, &QComboBox::currentIndexChanged, this, &TimecodeLogWindow::filterChanged);
    m_export = new QPushButton(QStringLiteral("Export…"), this);
    anchors->place(m_export, QRect(650, 333, 100, 24), Anchors::Top | Anchors::Right);
    m_export->setToolTip(QStringLiteral("Save the events the list shows as CSV or JSON Lines"));
    connect(m_export, &QPushButton::clicked, this, &TimecodeLogWindow::exportEvents);

    // The proxy filters rows by the kind column's kindRole data, matched against the expression
    // filterChanged sets.
    filtered->setSourceModel(model);
    filtered->setFilterRole(EventListModel::kindRole);
    filtered->setFilterKeyColumn(EventListModel::kindColumn);
    m_list = new QTableView(this);
    m_list->setModel(filtered);
    m_list->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_list->verticalHeader()->hide();
    m_list->verticalHeader()->setDefaultSectionSize(m_list->fontMetrics().height() + 4);
    m_list->horizontalHeader()->setStretchLastSection(true);
    m_list->setColumnWidth(EventListModel::timeColumn, 100);
    m_list->setColumnWidth(EventListModel::kindColumn, 80);
    m_list->setColumnWidth(EventListModel::timecodeColumn, 95);
    m_list->setColumnWidth(EventListModel::rateColumn, 60);
    anchors->place(m_list, QRect(10, 362, 740, 178), Anchors::Top | Anchors::Bottom | lr);

    const int b = Anchors::Left | Anchors::Bottom;
    // Makes a caption label and anchors it to the bottom left at the same rectangle.
    const auto caption = [&](const char* text, const QRect& r) {
        anchors->place(label(this, QString::fromLatin1(text), r.x(), r.y(), r.width(), r.height()),
                       r, b);
    };
    caption("Stop after", QRect(10, 550, 65, 20));
    // Zero shows as "four frames", the default stop time the settings hold as 0.
    m_stopMs = spin(this, 0, 60000, QStringLiteral(" ms"), QStringLiteral("four frames"));
    m_stopMs->setToolTip(QStringLiteral("No quarter frame for longer than this is a stop"));
    anchors->place(m_stopMs, QRect(78, 548, 100, 24), b);
    caption("Drift threshold", QRect(190, 550, 95, 20));
    m_driftPpm = spin(this, 1, 100000, QStringLiteral(" ppm"), QString());
    anchors->place(m_driftPpm, QRect(288, 548, 100, 24), b);
    caption("Keep logs", QRect(400, 550, 65, 20));
    m_keepDays = spin(this, 0, 3650, QStringLiteral(" days"), QStringLiteral("always"));
    anchors->place(m_keepDays, QRect(468, 548, 100, 24), b);
    // An edit to any one box reports all three current values; with keyboard tracking off, this
    // happens once per committed value.
    for (QSpinBox* s : {m_stopMs, m_driftPpm, m_keepDays})
        connect(s, &QSpinBox::valueChanged, this, [this] {
            emit settingsEdited(m_stopMs->value(), m_driftPpm->value(), m_keepDays->value());
        });

    m_logStatus = new QLabel(this);
    m_logStatus->setWordWrap(true);
    m_logStatus->setTextInteractionFlags(Qt::TextSelectableByMouse);
    anchors->place(m_logStatus, QRect(10, 578, 740, 34), lr | Anchors::Bottom);
    setLogStatus(QStringLiteral("The show log is off."), false);
}

void TimecodeLogWindow::showSettings(int stopMs, int driftPpm, int keepDays) {
    // Each box's signals are blocked while its value is set, so values coming from the settings do
    // not come back as settingsEdited.
    const std::pair<QSpinBox*, int> values[] = {
        {m_stopMs, stopMs}, {m_driftPpm, driftPpm}, {m_keepDays, keepDays}};
    for (const auto& [box, v] : values) {
        const QSignalBlocker quiet(box);
        box->setValue(v);
    }
}

void TimecodeLogWindow::setLogStatus(const QString& text, bool problem) {
    m_logStatus->setText(text);
    // A problem shows in dark red; an empty style sheet returns the label to its normal colour.
    m_logStatus->setStyleSheet(problem ? QStringLiteral("QLabel { color: #a00000; }") : QString());
}

void TimecodeLogWindow::filterChanged() {
    // Index 0 is "All kinds" and -1 an empty selection; both clear the filter. Otherwise the name
    // is anchored with ^ and $ so it matches only a whole kind name, not one that merely contains
    // it.
    const int i = m_filter->currentIndex();
    if (i <= 0)
        filtered->setFilterRegularExpression(QString());
    else
        filtered->setFilterRegularExpression(
            QRegularExpression(QLatin1Char('^') + m_filter->currentText() + QLatin1Char('$')));
}

void TimecodeLogWindow::refresh() {
    const watch::LiveState live = w.state();
    m_state->setText(live.running ? QStringLiteral("Running") : QStringLiteral("Stopped"));
    m_state->setStyleSheet(live.running ? QStringLiteral("QLabel { color: #007000; }")
                                        : QStringLiteral("QLabel { color: #805000; }"));
    m_position->setText(live.position ? QString::fromStdString(live.position->text())
                                      : QStringLiteral("--:--:--:--"));
    m_rate->setText(live.rate
                        ? QStringLiteral("%1 fps").arg(QLatin1String(watch::rateName(*live.rate)))
                        : QStringLiteral("-"));
    m_drift->setText(watch::ppmText(live.driftPpm));
    // Jitter is shown only while the time code runs; a stopped code shows a dash even with an old
    // value held.
    m_jitter->setText(live.jitterUs && live.running ? QStringLiteral("±%1 us").arg(*live.jitterUs)
                                                    : QStringLiteral("-"));

    const watch::Statistics s = w.statistics();
    m_positions->setText(QStringLiteral("positions %1").arg(s.positions));
    for (watch::Kind k : watch::allKinds)
        countLabel(k)->setText(
            QStringLiteral("%1 %2").arg(QLatin1String(watch::kindName(k))).arg(s.count(k)));
    m_interval->setText(
        s.intervals == 0
            ? QStringLiteral("Quarter-frame interval: none measured yet")
            : QStringLiteral("Quarter-frame interval against nominal %1 us:\n"
                             "median ±%2 us, 99th percentile ±%3 us, largest ±%4 us")
                  .arg(s.nominalUs ? QString::number(*s.nominalUs, 'f', 1) : QStringLiteral("-"))
                  .arg(s.medianUs)
                  .arg(s.p99Us)
                  .arg(s.maxUs));
    m_runDrift->setText(QStringLiteral("Drift: last 60 s %1, whole run %2")
                            .arg(watch::ppmText(s.drift60Ppm), watch::ppmText(s.driftRunPpm)));
    m_times->setText(QStringLiteral("Running %1, stopped %2")
                         .arg(watch::durationText(s.runningNs), watch::durationText(s.stoppedNs)));
    // The plot moves by seconds.
    if (ticks++ % (1000 / refreshMs) == 0) m_plot->setHistory(w.history(), w.now());
}

void TimecodeLogWindow::exportEvents() {
    // The suggested file sits in the user's documents folder, named with today's date and the .csv
    // extension.
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    const QString suggested =
        QStringLiteral("timecode-events-%1.csv").arg(QDate::currentDate().toString(Qt::ISODate));
    const QString path =
        dialogs::handler().saveFile(QStringLiteral("Export Timecode Events"), folder,
                                    QStringLiteral("CSV (*.csv);;JSON Lines (*.jsonl)"), suggested);
    // An empty path means the dialog was cancelled; nothing is written and no message appears.
    if (path.isEmpty()) return;
    QString why;
    if (!exportTo(path, &why))
        dialogs::message(QStringLiteral("The events could not be exported. %1").arg(why));
}

bool TimecodeLogWindow::exportTo(const QString& path, QString* error) const {
    // The format follows only the extension, in any case: "LOG.JSONL" gives JSON Lines, any other
    // name CSV with a header line first.
    const bool jsonLines = path.endsWith(QStringLiteral(".jsonl"), Qt::CaseInsensitive);
    const watch::WallClock wall = w.wallClock();
    QByteArray text;
    if (!jsonLines) text += watch::csvHeader().toUtf8() + '\n';
    // Rows are walked bottom to top, so a list shown newest first is written oldest first. Each
    // proxy row is mapped to its source row, so only the filtered events are written and the model
    // is indexed in its own order.
    for (int row = filtered->rowCount() - 1; row >= 0; --row) {
        const int source = filtered->mapToSource(filtered->index(row, 0)).row();
        const watch::Event& e = model->event(source);
        text += (jsonLines ? watch::jsonLine(e, wall) : watch::csvRow(e, wall).toUtf8()) + '\n';
    }
    // The whole file is built in memory first and handed to atomicsave::write in one call, which
    // also fills error on failure.
    return atomicsave::write(path, text, error);
}

// Showing marks errors seen, resets ticks so the plot updates at once, and refreshes before the
// timer starts so nothing stale shows for the first 200 ms.
void TimecodeLogWindow::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    w.markSeen();
    ticks = 0;
    refresh();
    timer.start();
}

void TimecodeLogWindow::hideEvent(QHideEvent* event) {
    // The timer runs only while the window shows, so a hidden log costs no refreshes.
    timer.stop();
    QWidget::hideEvent(event);
}
