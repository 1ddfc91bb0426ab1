// The monitor toolbar's behaviour over the MIDI window's two lists.
#include "midiwindow/monitorcontrols.h"

#include "midi/midilinks.h"
#include "midiwindow/midiioui.h"
#include "utils/atomicsave.h"
#include "utils/dialogs.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QToolButton>

#include <array>

namespace {

// The time column's choices in the order of the window's menu, as the preferences name them.
const std::array<const char*, 4> timeNames{"off", "wall", "first", "delta"};

// The English locale gives comma grouping whatever the system locale: 12345 becomes "12,345".
QString number(std::size_t n) {
    return QLocale(QLocale::English).toString(static_cast<qulonglong>(n));
}

} // namespace

// lists[0] is the input list and lists[1] the output list. Search starts in the input list until
// one of the lists reports activated.
MonitorControls::MonitorControls(const MidiioUi& ui, QObject* parent)
    : QObject(parent), u(ui), lists{ui.eListin, ui.eListout}, active(ui.eListin) {
    // Index g of each action maps straight to monitor::Group g.
    for (int g = 0; g < u.groupActions.size(); ++g)
        connect(u.groupActions[g], &QAction::toggled, this, [this, g](bool shown) {
            // Copying the current filter means only this group's flag changes; setFilter then
            // pushes the result to both lists and the controls.
            monitor::Filter f = current;
            f.setGroupHidden(static_cast<monitor::Group>(g), !shown);
            setFilter(f);
        });
    connect(u.showInAction, &QAction::toggled, this, [this](bool shown) {
        monitor::Filter f = current;
        f.hideIn = !shown;
        setFilter(f);
    });
    connect(u.showOutAction, &QAction::toggled, this, [this](bool shown) {
        monitor::Filter f = current;
        f.hideOut = !shown;
        setFilter(f);
    });
    // A default-constructed filter replaces the current one, and showFilter re-checks every action
    // to match it.
    connect(u.showAllAction, &QAction::triggered, this, [this] { setFilter({}); });
    // The preset hides both floods at once; pressed again, it shows them again.
    connect(u.hidePollsButton, &QPushButton::clicked, this, [this](bool hide) {
        monitor::Filter f = current;
        f.setGroupHidden(monitor::Group::display, hide);
        f.setGroupHidden(monitor::Group::timeCode, hide);
        setFilter(f);
    });
    connect(u.foldBox, &QCheckBox::toggled, this, &MonitorControls::setFold);
    // A negative index, which the combo reports when it has no current row, is ignored.
    connect(u.timeBox, &QComboBox::currentIndexChanged, this, [this](int i) {
        if (i >= 0) setTimeColumn(static_cast<MonitorList::TimeColumn>(i));
    });
    connect(u.pauseButton, &QPushButton::toggled, this, &MonitorControls::setPaused);

    // Each user keystroke restarts this 250 ms single-shot timer, so the query is built only 250
    // ms after the last edit. textEdited fires only for user edits, not for setText.
    searchDelay.setSingleShot(true);
    searchDelay.setInterval(250);
    connect(&searchDelay, &QTimer::timeout, this, &MonitorControls::applySearch);
    connect(u.searchField, &QLineEdit::textEdited, this, [this] { searchDelay.start(); });
    connect(u.searchField, &QLineEdit::textChanged, this, [this](const QString& t) {
        // The field's clear button empties it at once.
        if (t.isEmpty()) applySearch();
    });
    // Return applies the search at once, without waiting for the timer, and jumps to the next
    // older match.
    connect(u.searchField, &QLineEdit::returnPressed, this, [this] {
        applySearch();
        gotoMatch(true);
    });
    connect(u.searchOlder, &QToolButton::clicked, this, [this] { gotoMatch(true); });
    connect(u.searchNewer, &QToolButton::clicked, this, [this] { gotoMatch(false); });

    // A count change in either list refreshes both the badge and the match label.
    for (MonitorList* list : lists) {
        connect(list, &MonitorList::countsChanged, this, &MonitorControls::showCounts);
        connect(list, &MonitorList::activated, this, [this, list] { active = list; });
    }
    showFilter();
    showCounts();
}

// ---- preferences ----

void MonitorControls::usePreferences(MidiPreferences& p) {
    // loading stops save from writing back the values being read. prefs is only set at the end, so
    // the first call cannot write at all.
    loading = true;
    setFilter(monitor::filterFromHiddenNames(p.getstring(hideKey).toStdString()));
    setFold(p.getstring(foldKey) == QStringLiteral("1"));
    const QString time = p.getstring(timeKey);
    // A stored name that matches no entry in timeNames, including an empty one, leaves the time
    // column as it is. For example, "delta" gives index 3.
    for (std::size_t i = 0; i < timeNames.size(); ++i)
        if (time == QLatin1String(timeNames[i]))
            setTimeColumn(static_cast<MonitorList::TimeColumn>(i));
    loading = false;
    prefs = &p;
}

// A key is written only when its stored value differs from the new one.
void MonitorControls::save(const QString& key, const QString& value) {
    if (prefs && !loading && prefs->getstring(key) != value) prefs->putstring(key, value);
}

// ---- filters, folding, time ----

void MonitorControls::setFilter(const monitor::Filter& f) {
    current = f;
    for (MonitorList* list : lists)
        list->setFilter(f);
    showFilter();
    // The filter is stored as the names of its hidden groups.
    save(hideKey, QString::fromStdString(monitor::hiddenNames(f)));
}

// The menu's checks and the preset follow the filter, whichever control changed it.
void MonitorControls::showFilter() {
    // The blocker stops setChecked from emitting toggled, which would call setFilter again from
    // inside setFilter.
    for (int g = 0; g < u.groupActions.size(); ++g) {
        const QSignalBlocker quiet(u.groupActions[g]);
        u.groupActions[g]->setChecked(!current.hidesGroup(static_cast<monitor::Group>(g)));
    }
    for (auto [action, hidden] :
         {std::pair{u.showInAction, current.hideIn}, std::pair{u.showOutAction, current.hideOut}}) {
        const QSignalBlocker quiet(action);
        action->setChecked(!hidden);
    }
    // The preset shows as pressed only while both the display and time code groups are hidden.
    // setChecked does not emit clicked, so this line does not re-run the preset.
    u.hidePollsButton->setChecked(current.hidesGroup(monitor::Group::display) &&
                                  current.hidesGroup(monitor::Group::timeCode));
    // A bullet after "Filter" marks that something is hidden.
    u.filterButton->setText(current.showsAll() ? QStringLiteral("Filter")
                                               : QStringLiteral("Filter \u2022"));
}

void MonitorControls::setFold(bool on) {
    for (MonitorList* list : lists)
        list->setFold(on);
    {
        // setFold is also reached from the preferences. Blocking the signal keeps the box's
        // toggled from calling setFold a second time.
        const QSignalBlocker quiet(u.foldBox);
        u.foldBox->setChecked(on);
    }
    save(foldKey, on ? QStringLiteral("1") : QStringLiteral("0"));
}

void MonitorControls::setTimeColumn(MonitorList::TimeColumn c) {
    for (MonitorList* list : lists)
        list->setTimeColumn(c);
    // i also indexes timeNames, so the TimeColumn values must stay within 0 to 3.
    const int i = static_cast<int>(c);
    {
        const QSignalBlocker quiet(u.timeBox);
        u.timeBox->setCurrentIndex(i);
    }
    save(timeKey, QLatin1String(timeNames[static_cast<std::size_t>(i)]));
}

// ---- pause ----

void MonitorControls::setPaused(bool on) {
    for (MonitorList* list : lists)
        list->setPaused(on);
    {
        const QSignalBlocker quiet(u.pauseButton);
        u.pauseButton->setChecked(on);
    }
    u.pauseButton->setText(on ? QStringLiteral("Resume") : QStringLiteral("Pause"));
    // The badge shows only while paused. showCounts fills in its count.
    u.waitingBadge->setVisible(on);
    showCounts();
}

// The waiting count is summed over both lists. For example, 3 waiting in and 1200 waiting out give
// "1,203 new".
QString MonitorControls::badgeText() const {
    std::size_t waiting = 0;
    for (const MonitorList* list : lists)
        waiting += list->view().waiting();
    return number(waiting) + QStringLiteral(" new");
}

// ---- search ----

void MonitorControls::applySearch() {
    // Stopping the timer prevents a second application when Return or the clear button has already
    // applied the search.
    searchDelay.stop();
    const QString typed = u.searchField->text().trimmed();
    // Text that is unchanged after trimming skips rebuilding the query, but the counts are still
    // refreshed.
    if (typed != appliedSearch) {
        appliedSearch = typed;
        const monitor::Query q(typed.toStdString());
        for (MonitorList* list : lists)
            list->setQuery(q);
    }
    showCounts();
}

// The active list is tried first. If it has no match in that direction, the other list is tried
// and becomes active on success. When neither list has a match, the result is false and active
// stays as it was.
bool MonitorControls::gotoMatch(bool older) {
    MonitorList* other = active == lists[0] ? lists[1] : lists[0];
    if (active->gotoMatch(older)) return true;
    if (!other->gotoMatch(older)) return false;
    active = other;
    showCounts();
    return true;
}

QString MonitorControls::matchText() const {
    // An empty or blank search leaves the match label empty.
    if (u.searchField->text().trimmed().isEmpty()) return {};
    QStringList parts;
    bool busy = false;
    for (const MonitorList* list : lists) {
        busy = busy || list->view().busy();
        const std::size_t n = list->view().matchCount();
        const std::size_t at = list->currentMatchNumber();
        const QString name = list == lists[0] ? QStringLiteral("In") : QStringLiteral("Out");
        // For example, "In: 2 of 15, Out: 4" means the input list is on match 2 of 15 and the
        // output list has 4 matches with none current. An ellipsis is added while either list is
        // still busy.
        parts << (at > 0 ? QStringLiteral("%1: %2 of %3").arg(name, number(at), number(n))
                         : QStringLiteral("%1: %2").arg(name, number(n)));
    }
    return parts.join(QStringLiteral(", ")) + (busy ? QStringLiteral(" \u2026") : QString());
}

void MonitorControls::showCounts() {
    u.waitingBadge->setText(badgeText());
    u.matchLabel->setText(matchText());
}

// ---- entries ----

void MonitorControls::cleared() {
    // Clearing lets the next listed entry set a new time origin.
    originSet = false;
    showCounts();
}

// Only the first entry after construction or after a clear sets the origin, and it sets it for
// both lists. midiio::addEntry calls this before the entry is inserted.
void MonitorControls::listing(const monitor::Entry& e) {
    if (originSet) return;
    originSet = true;
    for (MonitorList* list : lists)
        list->setTimeOrigin(e.monoNs);
}

// ---- export ----

void MonitorControls::exportRows(monitorfile::Scope scope, const QString& folder) {
    using monitorfile::Scope;
    // Asking for selected rows with none selected gives a hint and opens no file dialog.
    if (scope == Scope::selected &&
        lists[0]->view().selectedCount() + lists[1]->view().selectedCount() == 0) {
        dialogs::message(QStringLiteral("No rows are selected. Click a row to select it, "
                                        "Shift-click or Ctrl-click for more, Ctrl+A for all."));
        return;
    }
    const QString path = dialogs::handler().saveFile(
        QStringLiteral("Export MIDI Monitor"), folder,
        QStringLiteral("Monitor text (*.txt);;CSV (*.csv);;SysEx (*.syx)"),
        QStringLiteral("midi-monitor.txt"));
    // An empty path, as when the dialog is cancelled, ends the export without writing anything.
    if (path.isEmpty()) return;
    // Both lists finish their work before their rows and ids are read.
    for (MonitorList* list : lists)
        list->finishWork();
    const monitorfile::Part in{lists[0]->rows(), monitorfile::idsOf(*lists[0], scope)};
    const monitorfile::Part out{lists[1]->rows(), monitorfile::idsOf(*lists[1], scope)};
    QByteArray contents;
    // The output format is chosen from the path the user picked.
    switch (monitorfile::formatOf(path)) {
    case monitorfile::Format::text:
        contents = monitorfile::text(in, out);
        break;
    case monitorfile::Format::csv: {
        // Both sides are converted with the input list's wall clock. midiio gives both lists the
        // same wall clock function, so either list would give the same times.
        MonitorList* list = lists[0];
        contents = monitorfile::csv(in, out, [list](std::int64_t ns) { return list->wallMs(ns); });
        break;
    }
    case monitorfile::Format::syx: {
        std::size_t messages = 0;
        contents = monitorfile::syx(in, out, &messages);
        // A file holding no whole SysEx message is never written.
        if (messages == 0) {
            dialogs::message(QStringLiteral("None of these rows is a whole SysEx message; no .syx "
                                            "file was written."));
            return;
        }
        break;
    }
    }
    QString error;
    // A failed write leaves a message that shows the path and the error text.
    if (atomicsave::write(path, contents, &error)) return;
    dialogs::message(QStringLiteral("The export could not be written to ") + path +
                     QStringLiteral(": ") + error);
}
