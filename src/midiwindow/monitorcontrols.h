// The MIDI window's monitor toolbar at work: the filter menu and its preset, folding, the time
// column, pause with its badge, search with next and previous, and Export…, applied to both
// lists; the filters, the time column and folding are kept in the preferences.
#pragma once

#include "midiwindow/monitorexportfile.h"
#include "midiwindow/monitorlist.h"
#include "protocol/monitorfilter.h"

#include <QObject>
#include <QString>
#include <QTimer>

#include <cstdint>
#include <functional>

struct MidiioUi;
class MidiPreferences;

class MonitorControls : public QObject {
    Q_OBJECT
public:
    // The keys the preferences keep them under.
    static inline const QString hideKey = QStringLiteral("midiio_hide");
    static inline const QString foldKey = QStringLiteral("midiio_fold");
    static inline const QString timeKey = QStringLiteral("midiio_time");

    MonitorControls(const MidiioUi& ui, QObject* parent = nullptr);

    // Reads the remembered choices and keeps every later change there.
    void usePreferences(MidiPreferences& prefs);

    const monitor::Filter& filter() const { return current; }
    void setFilter(const monitor::Filter& f);
    void setFold(bool on);
    void setTimeColumn(MonitorList::TimeColumn c);
    void setPaused(bool on);
    // Applies the search field's text now (typing applies it after a short pause).
    void applySearch();
    // Moves to the next older (or newer) match: in the list last clicked, or else the other.
    bool gotoMatch(bool older);

    // The list the user last clicked; next and previous act on it first.
    MonitorList& activeList() const { return *active; }

    // Asks for a file and writes the rows of the scope from both lists in the format its
    // ending names; folder is where the dialog starts.
    void exportRows(monitorfile::Scope scope, const QString& folder);

    // The lists were cleared: "since first" counts from the next entry.
    void cleared();
    // An entry is about to be listed.
    void listing(const monitor::Entry& e);

    // The badge's and the match label's texts as shown.
    QString badgeText() const;
    QString matchText() const;

private:
    void showFilter();
    void showCounts();
    void save(const QString& key, const QString& value);

    const MidiioUi& u;
    MonitorList* lists[2];
    MonitorList* active;
    monitor::Filter current;
    MidiPreferences* prefs = nullptr;
    bool loading = false;
    bool originSet = false;
    QTimer searchDelay;
    QString appliedSearch;
};
