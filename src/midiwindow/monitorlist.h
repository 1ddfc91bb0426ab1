// A one-column list box with a heading that shows MonitorRows through a MonitorView (filtered,
// folded, searched, paused), drawing only the visible rows (their texts are built as they are
// drawn), so inserting at the top costs the same with ten rows as with a million. A row with
// more bytes than a row shows is cut on screen (the rows themselves, and so the saved log, stay
// whole), so a huge SysEx cannot make a repaint slow. The heading shows how many messages the
// filter lets through of all the list holds; an optional time column and fold count stand
// before each row's text. Rows are selected with the mouse (click, Shift, Ctrl) and Ctrl+A.
#pragma once

#include "midiwindow/monitorrows.h"
#include "midiwindow/monitorview.h"

#include <QAbstractScrollArea>
#include <QString>
#include <QTimer>

#include <cstdint>
#include <functional>
#include <optional>
#include <unordered_map>
#include <vector>

class QLabel;

class MonitorList : public QAbstractScrollArea {
    Q_OBJECT
public:
    explicit MonitorList(const QString& heading, QWidget* parent = nullptr);

    void insertTop(const monitor::Entry& entry);
    void clear();
    // Every row the list holds, whatever the view shows.
    const MonitorRows& rows() const { return store; }
    std::size_t rowCount() const { return store.size(); }
    QString heading() const;
    // What the list shows.
    const MonitorView& view() const { return shown; }
    // "312 of 48,210": the messages the filter lets through, of all the list holds.
    QString countText() const;

    void setFilter(const monitor::Filter& f);
    void setFold(bool on);
    void setQuery(const monitor::Query& q);
    void setPaused(bool on);
    // Runs the view's pending work to its end now instead of in steps.
    void finishWork();
    // How long one step of the view's work may take: a third of a frame, which leaves the rest
    // of it for painting, input and a busy machine.
    static constexpr std::chrono::milliseconds stepBudget{5};

    enum class TimeColumn { off, wall, sinceFirst, delta };
    void setTimeColumn(TimeColumn c);
    TimeColumn timeColumn() const { return timeMode; }
    // Wall-clock milliseconds of a monotonic time (the unit model's); the list's own estimate
    // unless set.
    void setWallClock(std::function<qint64(std::int64_t)> wallMs);
    qint64 wallMs(std::int64_t monoNs) const { return wallClock(monoNs); }
    // The monotonic time "since first" counts from.
    void setTimeOrigin(std::int64_t monoNs);
    // The time column's text for the view's row at pos; empty with the column off.
    QString timeText(std::size_t pos) const;
    // The mark before a folded row's text: "×120" for 120 messages, empty for one.
    QString foldMark(std::size_t pos) const;

    // Moves the current match to the next older (or newer) one, going round at the end, and
    // scrolls it into view; false when nothing matches.
    bool gotoMatch(bool older);
    std::optional<std::size_t> currentMatch() const;
    // The current match's number among the matches, counted from the newest (1 is the newest).
    std::size_t currentMatchNumber() const;

    // Selection of the view's rows (position 0 is the newest).
    void selectRow(std::size_t pos, Qt::KeyboardModifiers modifiers = Qt::NoModifier);
    void selectAll();

    // The first row in view.
    std::size_t topRow() const;

    // The most hexadecimal bytes a row shows; the rest is summed up as "… (N bytes)".
    static constexpr std::size_t shownBytes = 256;
    // The text a row shows: the whole row, or its first shownBytes bytes and the total. A row
    // written with bytesLeftOut of its bytes left out (past the cut) counts them in the total.
    static QString shownText(std::string_view row, std::size_t bytesLeftOut = 0);
    // The text the list shows for the store's row id (as shownText makes it).
    QString shownRow(std::uint64_t id);

signals:
    // The counts, the waiting rows, the matches or the selection changed.
    void countsChanged();
    // The user clicked the list: next and previous match act on it.
    void activated();

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;
    void mousePressEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    int rowHeight() const;
    int visibleRows() const;
    void updateScrollBar();
    // After the view changed: the scroll bar, a repaint, the counts, and the next step.
    void viewChanged(std::uint64_t added, int value);
    void workStep();
    void showRow(std::size_t pos);
    int timeWidth() const;
    // The fold marks' column for the lines from the row at first: as wide as the widest mark in
    // view, and none without any.
    int foldWidth(std::size_t first) const;

    // What one line of the viewport shows. A change repaints only the lines whose look it
    // changes, and rows that only moved down are moved rather than drawn again.
    struct LineLook {
        static constexpr std::uint64_t noRow = ~std::uint64_t{0};
        std::uint64_t id = noRow;
        std::uint64_t nextId = noRow; // the row below it, which a time column may count from
        std::uint32_t count = 0;
        bool selected = false, match = false, current = false;
        int rowH = 0, width = 0, timeW = 0, foldW = 0;
        TimeColumn timeMode = TimeColumn::off;
        std::uint32_t generation = 0;
        bool operator==(const LineLook&) const = default;
    };
    // The look of every line in view now, the last one cut by the bottom edge included.
    std::vector<LineLook> lineLooks() const;
    // Asks for the lines to be brought up to date once the events at hand are handled.
    void linesChanged();
    // Moves what is on screen by the rows it moved, and repaints the lines that still differ.
    void refreshLines();
    // The look each line on screen was last painted with; empty entries are not known.
    std::vector<std::optional<LineLook>> onScreen;
    QTimer refreshTimer;
    // Changes with what every time text depends on: the wall clock and the time origin.
    std::uint32_t lookGeneration = 0;

    MonitorRows store;
    MonitorView shown{store};
    // The shown text of the long rows last in view, made once per row instead of per repaint.
    std::unordered_map<std::uint64_t, QString> longRows;
    QLabel* headingLabel;
    QLabel* countLabel;
    // Drives the view's work in steps through the event loop.
    QTimer workTimer;
    // Gathers count updates, which rows arriving by the hundred would otherwise repeat.
    QTimer countTimer;

    TimeColumn timeMode = TimeColumn::off;
    std::function<qint64(std::int64_t)> wallClock;
    std::int64_t originNs = 0;

    std::optional<std::uint64_t> currentMatchId;
    std::optional<std::uint64_t> anchorId;
};
