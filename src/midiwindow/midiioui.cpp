// Builds the MIDI window's controls from its geometry table.
#include "midiwindow/midiioui.h"

#include "controls/qvkey.h"
#include "midiwindow/monitorlist.h"
#include "protocol/monitorfilter.h"
#include "utils/anchors.h"
#include "utils/wheelguard.h"

#include <QAction>
#include <QCheckBox>
#include <QColor>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QToolButton>

namespace {

// Places w at window coordinates (left, top) inside container, whose own position is taken off.
template <class W> W* place(W* w, QWidget* window, int left, int top, int width, int height) {
    // Sums the positions of every ancestor between w and the window, so coordinates given in
    // window space become parent-relative. For example, midiin inside GroupBox1 at (5, 0) gets 15
    // - 5 = 10 and 20 - 0 = 20. A parent must therefore be placed before its children, which is
    // why each group is created before the widgets inside it.
    QPoint origin;
    for (QWidget* p = w->parentWidget(); p && p != window; p = p->parentWidget())
        origin += p->pos();
    w->setGeometry(left - origin.x(), top - origin.y(), width, height);
    return w;
}

// A group is a direct child of the window, so the origin loop in place adds nothing and its
// coordinates pass through unchanged.
QGroupBox* group(QWidget* window, const QString& title, int l, int t, int w, int h) {
    return place(new QGroupBox(title, window), window, l, t, w, h);
}

// The port keys: bold, text size 14, corner radius 6, a border, lit in light green.
qvkey* portKey(QWidget* parent) {
    // The key is created here and placed by the caller; it is created with the group as its parent
    // so that place can subtract the group's position.
    auto* k = new qvkey(parent);
    k->open(); // its own defaults first, so these settings stay
    k->setBold(true);
    k->settextsize(14);
    k->setrad(6);
    k->setBorder(true);
    // The lit colour shows while midiio::showPorts reports the side as open.
    k->setLitColor(QColor(128, 255, 128));
    return k;
}

// Counters start at "0" with a fixed 76 by 20 size. For example, errpnt at (15, 146) inside
// GroupBox4 at (9, 126) ends up at (6, 20) within its box.
QLabel* counter(QWidget* window, QGroupBox* box, int l, int t) {
    return place(new QLabel(QStringLiteral("0"), box), window, l, t, 76, 20);
}

} // namespace

void MidiioUi::setupUi(QWidget* window) {
    // All geometry below is in these design coordinates, so the window takes that size before
    // anything is placed.
    window->resize(designWidth, designHeight);

    GroupBox1 = group(window, QStringLiteral("Midi Input"), 5, 0, 231, 79);
    midiin = place(new QComboBox(GroupBox1), window, 15, 20, 210, 20);
    minopen = place(portKey(GroupBox1), window, 15, 48, 80, 21);
    GroupBox2 = group(window, QStringLiteral("Midi Output"), 248, 0, 231, 79);
    MidiOut = place(new QComboBox(GroupBox2), window, 258, 20, 210, 20);
    moutopen = place(portKey(GroupBox2), window, 258, 48, 65, 21);
    // Both combos start with a single "None" row. midiio::showLists compares that first row with
    // "Select" or "None" and rebuilds the list only when it differs.
    midiin->addItem(QStringLiteral("None"));
    MidiOut->addItem(QStringLiteral("None"));
    krefresk = place(new QPushButton(QStringLiteral("Refresh"), window), window, 494, 7, 80, 20);

    // The input list spans y 170 to 294 and the output list y 296 to 437; both are direct children
    // of the window.
    eListin =
        place(new MonitorList(QStringLiteral("Input Events"), window), window, 5, 170, 745, 124);
    eListout =
        place(new MonitorList(QStringLiteral("Output Events"), window), window, 5, 296, 745, 141);

    // The capture group spans x 20 to 574 and y 80 to 123. midiio shows and hides it with "MTC
    // Disp".
    mtcbox = group(window, QStringLiteral("mtc"), 20, 80, 554, 43);
    // Left edges of the 24 capture cells, stepping about 21 to 22 pixels. The array is sized by
    // mtcCells, so extra initializers would not compile and missing ones would be zero.
    static constexpr int cellLeft[mtcCells] = {29,  50,  71,  93,  114, 136, 157, 179,
                                               200, 222, 243, 265, 286, 307, 329, 350,
                                               372, 393, 415, 436, 458, 479, 501, 522};
    // Cell i is pushed as mtcstr[i], the index midiio::captureQuarterFrame writes. It wraps after
    // 23 and throws outside 0 to 23, so the vector must hold exactly mtcCells labels.
    for (int i = 0; i < mtcCells; ++i)
        mtcstr.push_back(
            place(new QLabel(QStringLiteral("00"), mtcbox), window, cellLeft[i], 104, 20, 13));
    // Loopback is a child of the capture group, so it hides with that group. Its top, y 80, is the
    // group's own top.
    miditest = place(new QCheckBox(QStringLiteral("Loopback"), mtcbox), window, 484, 80, 80, 20);
    // "MTC Disp" and the piece selector sit directly in the window, so they stay visible while the
    // capture group is hidden.
    mtccapture = place(new QCheckBox(QStringLiteral("MTC Disp"), window), window, 484, 31, 90, 22);
    allmtc = place(new QComboBox(window), window, 484, 56, 80, 20);
    allmtc->addItems({QStringLiteral("FramesU"), QStringLiteral("FramesT"),
                      QStringLiteral("Secs U"), QStringLiteral("Secs T"), QStringLiteral("Mins U"),
                      QStringLiteral("Mins T"), QStringLiteral("Hours U"),
                      QStringLiteral("Hours T"), QStringLiteral("All MTC")});
    // Indexes 0 to 7 capture a single piece and index 8, "All MTC", captures every piece. That is
    // the default, so the item order here must stay as it is.
    allmtc->setCurrentIndex(8);

    // The four counter groups share row y 126 to 166. midiio::showCounters fills the labels from
    // the unit model.
    GroupBox4 = group(window, QStringLiteral("Pointer error"), 9, 126, 104, 40);
    errpnt = counter(window, GroupBox4, 15, 146);
    GroupBox5 = group(window, QStringLiteral("Second error"), 132, 126, 104, 40);
    errsec = counter(window, GroupBox5, 144, 146);
    GroupBox6 = group(window, QStringLiteral("Frame error"), 256, 126, 104, 40);
    errfrm = counter(window, GroupBox6, 265, 146);
    GroupBox8 = group(window, QStringLiteral("Ack Count"), 368, 126, 104, 40);
    ackcount = counter(window, GroupBox8, 378, 146);

    GroupBox7 = group(window, QStringLiteral("Midi TX String"), 5, 436, 572, 44);
    // The prefilled text is what Send parses when the field is left unchanged.
    midistring = place(new QLineEdit(QStringLiteral("f0 7f 7f 01 01 60 00 00 00 f7"), GroupBox7),
                       window, 15, 454, 436, 22);
    sendmidi = place(new QPushButton(QStringLiteral("Send"), GroupBox7), window, 474, 456, 80, 18);

    GroupBox3 = group(window, QStringLiteral("Extra Commands"), 598, 7, 152, 153);
    // The row index itself is passed to unit.setDisplaySource, so the item order defines the
    // source numbers, 0 to 3.
    PopupMenu1 = place(new QComboBox(GroupBox3), window, 612, 30, 122, 20);
    PopupMenu1->addItems({QStringLiteral("Disp Selected"), QStringLiteral("Disp Midi"),
                          QStringLiteral("Disp USB"), QStringLiteral("Disp LTC")});
    // Every change sets the unit's display source at once: a wheel passing over must not.
    WheelGuard::install(PopupMenu1);
    // The buttons are stacked top to bottom as "Rd Selected", "Rq Disp Data" and "Rq GenRst",
    // which is not the order of their names.
    BevelButton2 =
        place(new QPushButton(QStringLiteral("Rd Selected"), GroupBox3), window, 612, 56, 122, 22);
    BevelButton1 =
        place(new QPushButton(QStringLiteral("Rq Disp Data"), GroupBox3), window, 612, 82, 122, 22);
    BevelButton3 =
        place(new QPushButton(QStringLiteral("Rq GenRst"), GroupBox3), window, 612, 104, 122, 22);
    displayupd =
        place(new QCheckBox(QStringLiteral("Cont Disp Upd"), GroupBox3), window, 612, 138, 122, 20);
    // The midiio constructor reads this check to start polling, so continuous updates are on from
    // the first moment.
    displayupd->setChecked(true);

    // The caption names midiio.txt, the default of midiio's logPath. setLogPath changes where the
    // file goes but not this caption.
    PushButton1 = place(new QPushButton(QStringLiteral("Save to midiio.txt"), window), window, 29,
                        486, 161, 20);
    kclear = place(new QPushButton(QStringLiteral("Clear"), window), window, 215, 486, 80, 20);
    kinfo = place(new QPushButton(QStringLiteral("Info"), window), window, 371, 486, 75, 20);
    khide = place(new QPushButton(QStringLiteral("Hide"), window), window, 598, 458, 136, 42);

    // The toolbar is built before the anchors, because the anchor loop below uses the toolbar's
    // widgets.
    setupToolbar(window);

    // Each widget is registered with the geometry place just gave it. Only the input list is
    // anchored to all four edges; the output list, the sender group and the widgets below it are
    // held to the bottom. Widgets that are never registered, such as the port layer, the capture
    // cells, the counters and "Extra Commands", keep their designed positions.
    anchors = new Anchors(window);
    anchors->place(eListin, eListin->geometry(),
                   Anchors::Left | Anchors::Top | Anchors::Right | Anchors::Bottom);
    anchors->place(eListout, eListout->geometry(),
                   Anchors::Left | Anchors::Right | Anchors::Bottom);
    anchors->place(GroupBox7, GroupBox7->geometry(), Anchors::Left | Anchors::Bottom);
    anchors->place(PushButton1, PushButton1->geometry(), Anchors::Left | Anchors::Bottom);
    anchors->place(kclear, kclear->geometry(), Anchors::Left | Anchors::Bottom);
    anchors->place(kinfo, kinfo->geometry(), Anchors::Left | Anchors::Bottom);
    anchors->place(khide, khide->geometry(), Anchors::Right | Anchors::Bottom);
    for (QWidget* w : std::initializer_list<QWidget*>{
             filterButton, hidePollsButton, foldBox, timeBox, pauseButton, waitingBadge,
             searchField, searchNewer, searchOlder, matchLabel})
        anchors->place(w, w->geometry(), Anchors::Left | Anchors::Bottom);
    // Export alone is held to the right edge in the toolbar rows, like Hide.
    anchors->place(exportButton, exportButton->geometry(), Anchors::Right | Anchors::Bottom);
}

void MidiioUi::setupToolbar(QWidget* window) {
    // The first toolbar row is at y 512 and the second at y 538, both inside the design height of
    // 566.
    filterButton = place(new QToolButton(window), window, 5, 512, 72, 22);
    filterButton->setText(QStringLiteral("Filter"));
    filterButton->setToolTip(QStringLiteral("Which kinds of message and which directions the "
                                            "lists show"));
    // With InstantPopup, a press opens the menu directly; the button has no action of its own.
    filterButton->setPopupMode(QToolButton::InstantPopup);
    filterMenu = new QMenu(filterButton);
    // The action index g is later cast back to monitor::Group by MonitorControls, so groupActions
    // must follow the groups' order exactly. Every group starts checked, that is, shown.
    for (int g = 0; g < monitor::groupCount; ++g) {
        const auto caption = monitor::groupCaption(static_cast<monitor::Group>(g));
        // The caption is converted with its explicit length, so it does not need a terminating
        // null.
        QAction* a = filterMenu->addAction(
            QString::fromUtf8(caption.data(), static_cast<qsizetype>(caption.size())));
        a->setCheckable(true);
        a->setChecked(true);
        groupActions.push_back(a);
    }
    filterMenu->addSeparator();
    showInAction = filterMenu->addAction(QStringLiteral("Received (Input Events)"));
    showOutAction = filterMenu->addAction(QStringLiteral("Sent (Output Events)"));
    for (QAction* a : {showInAction, showOutAction}) {
        a->setCheckable(true);
        a->setChecked(true);
    }
    filterMenu->addSeparator();
    // "Show Everything" is not checkable: it is a one-shot command that MonitorControls answers
    // with a default filter.
    showAllAction = filterMenu->addAction(QStringLiteral("Show Everything"));
    filterButton->setMenu(filterMenu);

    hidePollsButton = place(new QPushButton(QStringLiteral("Hide polls and time code"), window),
                            window, 83, 512, 172, 22);
    // Being checkable, the button passes its new checked state to the clicked handler, which uses
    // it as "hide".
    hidePollsButton->setCheckable(true);
    foldBox =
        place(new QCheckBox(QStringLiteral("Fold repeats"), window), window, 263, 512, 104, 22);
    timeBox = place(new QComboBox(window), window, 373, 512, 150, 22);
    // The row index is cast to MonitorList::TimeColumn and also indexes timeNames in
    // monitorcontrols.cpp, so all three orders must agree.
    timeBox->addItems({QStringLiteral("No time column"), QStringLiteral("Wall clock"),
                       QStringLiteral("Since first"), QStringLiteral("Delta to previous")});
    WheelGuard::install(timeBox);
    pauseButton = place(new QPushButton(QStringLiteral("Pause"), window), window, 531, 512, 80, 22);
    pauseButton->setCheckable(true);
    // The badge stays hidden until MonitorControls::setPaused shows it with the waiting count.
    waitingBadge = place(new QLabel(window), window, 617, 512, 133, 22);
    waitingBadge->setAlignment(Qt::AlignCenter);
    waitingBadge->setStyleSheet(
        QStringLiteral("QLabel { background: #f0a030; color: black; border-radius: 4px; }"));
    waitingBadge->hide();

    searchField = place(new QLineEdit(window), window, 5, 538, 300, 22);
    searchField->setPlaceholderText(QStringLiteral("Search text or hex bytes (F0 7E 7F 25)"));
    searchField->setClearButtonEnabled(true);
    // The up arrow moves to newer matches and the down arrow to older ones, matching the order of
    // the rows in the lists.
    searchNewer = place(new QToolButton(window), window, 309, 538, 24, 22);
    searchNewer->setArrowType(Qt::UpArrow);
    searchNewer->setToolTip(QStringLiteral("Previous match (newer)"));
    searchOlder = place(new QToolButton(window), window, 337, 538, 24, 22);
    searchOlder->setArrowType(Qt::DownArrow);
    searchOlder->setToolTip(QStringLiteral("Next match (older)"));
    matchLabel = place(new QLabel(window), window, 367, 538, 260, 22);
    exportButton =
        place(new QPushButton(QStringLiteral("Export\u2026"), window), window, 640, 538, 110, 22);
    // midiio::connectControls ties the three actions to Scope::all, Scope::shown and
    // Scope::selected.
    exportMenu = new QMenu(exportButton);
    exportAllAction = exportMenu->addAction(QStringLiteral("All Rows\u2026"));
    exportShownAction = exportMenu->addAction(QStringLiteral("Rows Shown\u2026"));
    exportSelectedAction = exportMenu->addAction(QStringLiteral("Selected Rows\u2026"));
    exportButton->setMenu(exportMenu);
}
