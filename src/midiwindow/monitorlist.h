// A one-column list box with a heading that shows MonitorRows, drawing only the visible rows
// (their texts are built as they are drawn), so inserting at the top costs the same with ten
// rows as with a million. A row with more bytes
// than a row shows is cut on screen (the rows themselves, and so the saved log, stay whole), so a
// huge SysEx cannot make a repaint slow.
#pragma once

#include "midiwindow/monitorrows.h"

#include <QAbstractScrollArea>
#include <QString>

#include <cstdint>
#include <unordered_map>

class QLabel;

class MonitorList : public QAbstractScrollArea {
    Q_OBJECT
public:
    explicit MonitorList(const QString& heading, QWidget* parent = nullptr);

    void insertTop(const monitor::Entry& entry);
    void clear();
    const MonitorRows& rows() const { return store; }
    std::size_t rowCount() const { return store.size(); }
    QString heading() const;

    // The most hexadecimal bytes a row shows; the rest is summed up as "… (N bytes)".
    static constexpr std::size_t shownBytes = 256;
    // The text a row shows: the whole row, or its first shownBytes bytes and the total.
    static QString shownText(std::string_view row);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;

private:
    int rowHeight() const;
    int visibleRows() const;
    void updateScrollBar();

    QString shownRow(std::size_t index);

    MonitorRows store;
    // The shown text of the long rows last in view, made once per row instead of per repaint.
    std::unordered_map<std::uint64_t, QString> longRows;
    QLabel* headingLabel;
};
