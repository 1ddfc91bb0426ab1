// The GPO editor window: layout, list set-up, file handling and the sends to the unit.
#include "gpo/gpow.h"

#include "files/gpoeventfile.h"
#include "gpo/qvtdialogs.h"
#include "protocol/gpomessages.h"
#include "unit/unitmodel.h"
#include "utils/anchors.h"
#include "utils/dialogs.h"

#include <QCheckBox>
#include <QFontMetrics>
#include <QGroupBox>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QTimer>

#include <cmath>

namespace {

// Short names for the anchor flags used in the place calls below.
constexpr int L = Anchors::Left, T = Anchors::Top, R = Anchors::Right, B = Anchors::Bottom;
const QString zeroTimecode = QStringLiteral("00:00:00:00");
const QString fileBaseName = QStringLiteral("rx-9");

struct ConfigRow {
    const char* label;
    const char* description;
};
// Defaults for the three configuration rows, in the order fileProblem expects their labels.
constexpr ConfigRow configRows[3] = {{"Pulse/Latch", "Check for Latch"},
                                     {"Clear On Stop", "Check to disable"},
                                     {"GPI Mask", "Check to disable"}};

// Nine headings: the two given ones, then GPO1 to GPO7 for the seven mark columns.
QStringList outputHeadings(const QString& first, const QString& second) {
    QStringList h{first, second};
    for (int k = 1; k <= 7; ++k)
        h << QString("GPO%1").arg(k);
    return h;
}

// The configuration table's column widths. The designed "*,120,70,..." leaves the type column
// too narrow for "Pulse/Latch" and "Clear On Stop": it takes the room its texts need from the
// description column and then from the check-box columns, each down to what its own texts
// need; the type column stays the one that follows the table's width.
QString configColumnWidths(const qvlistbox& list) {
    // Exact widths: a text a fraction of a pixel too wide is already elided.
    const QFontMetricsF cells(list.font());
    const QFontMetricsF heads(list.horizontalHeader()->font());
    const auto width = [](const QFontMetricsF& fm, const QString& text) {
        return static_cast<int>(std::ceil(fm.horizontalAdvance(text)));
    };
    QStyle* style = list.style();
    // A cell is one pixel narrower than its column (the grid line) and keeps a margin each side.
    const int cellMargin =
        2 * (style->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, &list) + 1) + 1;
    const int headMargin =
        2 * style->pixelMetric(QStyle::PM_HeaderMargin, nullptr, list.horizontalHeader()) + 1;
    // A column needs the widest of its heading and all of its cells, each with its margin.
    auto needed = [&](int column) {
        int w = width(heads, list.heading(column)) + headMargin;
        for (int r = 0; r < list.rowCount(); ++r)
            w = std::max(w, width(cells, list.cellText(r, column)) + cellMargin);
        return w;
    };
    int boxNeeded = 0;
    for (int c = 2; c < 9; ++c)
        boxNeeded = std::max(boxNeeded, needed(c));
    const int room = list.width() - 2 * list.frameWidth();
    const int typeNeeded = needed(0);
    int description = 120, box = 70;
    // Example: room 681 and type needs 110. Then 681 - 120 - 490 = 71, so 39 are lacking. If the
    // description needs 100, it gives 20, and 19 remain.
    int lacking = typeNeeded - (room - description - 7 * box);
    if (lacking > 0) {
        const int give = std::min(lacking, std::max(0, description - needed(1)));
        description -= give;
        lacking -= give;
    }
    // (lacking + 6) / 7 rounds up, spreading the rest over the seven columns. 19 takes 3 from
    // each, giving 67, but never below boxNeeded.
    if (lacking > 0) box = std::max(boxNeeded, box - (lacking + 6) / 7);
    // "*" leaves the type column whatever width is left over.
    QString widths = QStringLiteral("*,") + QString::number(description);
    for (int c = 2; c < 9; ++c)
        widths += QLatin1Char(',') + QString::number(box);
    return widths;
}

// autoDefault is off, so a button does not become the window's default button when it takes focus.
QPushButton* bevel(QWidget* parent, const char* name, const QString& caption,
                   const QString& tooltip) {
    auto* b = new QPushButton(caption, parent);
    b->setObjectName(name);
    if (!tooltip.isEmpty()) b->setToolTip(tooltip);
    b->setAutoDefault(false);
    return b;
}

} // namespace

// setupLists runs after buildControls, because configColumnWidths measures lb2 at the width the
// anchors gave it.
gpow::gpow(GpoHost& h, UnitModel& u, QWidget* parent) : QWidget(parent), host(h), unit(u) {
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowMinMaxButtonsHint);
    setObjectName("gpow");
    setWindowTitle("GPIO");
    resize(840, 441);
    buildControls();
    setupLists();
    setMinimumSize(840, 420);

    Timer1 = new QTimer(this);
    Timer1->setObjectName("Timer1");
    // While configuration changes are pending, the timer sends them every 500 ms.
    Timer1->setInterval(500);
    connect(Timer1, &QTimer::timeout, this, &gpow::Timer1_Action);

    // Row 0, column k is filled when bit k of the unit's last reported outputs is set.
    lb3->setFillRule([this](int row, int column) {
        return row == 0 && column >= 0 && column < 7 && ((unit.outputs() >> column) & 1);
    });
    Updgpoutdata();
    // The unit's reports reach the window while it shows.
    connect(&unit, &UnitModel::gpioChanged, this, [this] {
        if (isVisible()) Updgpoutdata();
    });
    connect(&unit, &UnitModel::gpoConfigReported, this, [this](const std::string& tc) {
        // An empty time from the unit leaves the locate caption as it is.
        if (isVisible() && !tc.empty()) setGototcCaption(tc);
    });
}

void gpow::buildControls() {
    auto* anchors = new Anchors(this);

    lb2 = new qvlistbox(this);
    lb2->setObjectName("lb2");
    lb2->setToolTip("Configure GPO Outputs");
    anchors->place(lb2, {17, 15, 683, 86}, L | T | R);

    auto* kread = bevel(this, "kread", "Load RX-9 File", "Load GPO Event file from disc");
    anchors->place(kread, {712, 15, 115, 22}, T | R);
    auto* kwrite = bevel(this, "kwrite", "Save RX-9 File", "Save GPO Event file to disc");
    anchors->place(kwrite, {712, 49, 115, 22}, T | R);
    auto* putrx9 = bevel(this, "putrx9", "Write to RX-9", "Write GPO Event list to RX-9");
    anchors->place(putrx9, {712, 124, 114, 22}, T | R);

    auto* inputs = new QGroupBox("GPIO Input Function", this);
    inputs->setObjectName("inputGroup");
    anchors->place(inputs, {17, 111, 456, 70}, L | T);
    const struct {
        const char* text;
        int left, top;
    } inputLabels[] = {{"GPIO 1 - Midi Rec On", 10, 22},   {"GPIO 2 - USB Rec On", 10, 45},
                       {"GPIO 3 - Midi Rec Off", 160, 22}, {"GPIO 4 - USB Rec Off", 160, 45},
                       {"GPIO 6 Stop", 310, 22},           {"GPI 8 - Play", 310, 45}};
    for (const auto& l : inputLabels)
        (new QLabel(l.text, inputs))->setGeometry(l.left, l.top, 140, 18);

    auto* locateGroup = new QGroupBox("GPIO 7 - Locate", this);
    locateGroup->setObjectName("locateGroup");
    anchors->place(locateGroup, {481, 111, 118, 70}, L | T);
    gototc = bevel(locateGroup, "gototc", zeroTimecode, {});
    // Design position 491,140 is shifted into the group box's coordinates by its origin 481,111.
    gototc->setGeometry(491 - 481, 140 - 111, 98, 22);

    auto* kcleargpo = bevel(this, "kcleargpo", "Clear GPO", "Reset all GPO Outputs");
    anchors->place(kcleargpo, {608, 124, 86, 55}, L | T);
    auto* kclear = bevel(this, "kclear", "Clear All", "Clear All Event List");
    anchors->place(kclear, {712, 195, 114, 22}, R | B);

    auto* outputs = new QGroupBox("GPIO Outputs", this);
    outputs->setObjectName("outputGroup");
    anchors->place(outputs, {17, 187, 677, 44}, L | T | R);
    lb3edit = new QCheckBox("Edit GPIO Names", this);
    lb3edit->setObjectName("lb3edit");
    lb3edit->setToolTip("Edit GPO output Namrs");
    anchors->place(lb3edit, {52, 208, 137, 20}, T | R);
    lb3 = new qvlistbox1(this);
    lb3->setObjectName("lb3");
    lb3->setToolTip("Control and Display GPO Output Names");
    anchors->place(lb3, {197, 205, 488, 23}, T | R);

    auto* kdelete = bevel(this, "BevelButton1", "Delete Event", "Delete selected Event");
    anchors->place(kdelete, {712, 254, 115, 22}, R | B);
    lb1 = new qvlistbox(this);
    lb1->setObjectName("lb1");
    lb1->setToolTip("GPO Event List");
    anchors->place(lb1, {17, 254, 668, 175}, L | T | R | B);
    auto* kmark = bevel(this, "BevelButton2", "Mark Event",
                        "Capture current timecode from RX-9 and add to event list.");
    anchors->place(kmark, {712, 301, 114, 22}, R | B);
    auto* kadd = bevel(this, "kadd", "Add Event", "Add a Event to the Table");
    anchors->place(kadd, {712, 352, 114, 22}, R | B);
    auto* kclose = bevel(this, "kclose", "Close", "Close GPIO Window");
    anchors->place(kclose, {712, 407, 114, 22}, R | B);

    connect(kadd, &QPushButton::clicked, this, &gpow::kadd_Action);
    connect(kmark, &QPushButton::clicked, this, &gpow::BevelButton2_Action);
    connect(kdelete, &QPushButton::clicked, this, &gpow::BevelButton1_Action);
    connect(kclear, &QPushButton::clicked, this, &gpow::kclear_Action);
    connect(gototc, &QPushButton::clicked, this, &gpow::gototc_Action);
    connect(lb3edit, &QCheckBox::toggled, this, &gpow::lb3edit_Action);
    connect(kread, &QPushButton::clicked, this, &gpow::kread_Action);
    connect(kwrite, &QPushButton::clicked, this, &gpow::kwrite_Action);
    connect(kclose, &QPushButton::clicked, this, &gpow::kclose_Action);
    connect(putrx9, &QPushButton::clicked, this, &gpow::putrx9_Action);
    connect(kcleargpo, &QPushButton::clicked, this, &gpow::kcleargpo_Action);
    connect(lb1, &QTableWidget::cellClicked, this, &gpow::lb1_CellClick);
    connect(lb2, &qvlistbox::checkChanged, this, &gpow::lb2_CellAction);
    connect(lb3, &QTableWidget::cellClicked, this, &gpow::lb3_CellClick);
}

void gpow::setupLists() {
    lb1->setColumnCount(9);
    lb1->setHeadings(outputHeadings("T/C", "Description"));
    lb1->setColumnWidths("100,*,70,70,70,70,70,70,70");
    lb1->setColumnKind(1, qvlistbox::CellKind::EditableText);
    for (int c = 2; c < 9; ++c)
        lb1->setColumnKind(c, qvlistbox::CellKind::CheckBox);
    lb1->setSelectionBehavior(QAbstractItemView::SelectRows);
    lb1->setSelectionMode(QAbstractItemView::SingleSelection);

    lb2->setColumnCount(9);
    lb2->setHeadings(outputHeadings("GPO Type", "Description"));
    for (int c = 2; c < 9; ++c)
        lb2->setColumnKind(c, qvlistbox::CellKind::CheckBox);
    lb2->setSelectionMode(QAbstractItemView::NoSelection);
    // The default rows are added before the widths are worked out, because configColumnWidths
    // measures cell texts.
    for (int r = 0; r < 3; ++r)
        appendDefaultConfigRow(r);
    lb2->setColumnWidths(configColumnWidths(*lb2));

    lb3->setColumnCount(7);
    lb3->setHeadings({});
    lb3->setColumnWidths("70,70,70,70,70,70,70");
    lb3->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    lb3->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Fixes the row height of the single names row at 21 pixels.
    lb3->verticalHeader()->setDefaultSectionSize(21);
    appendDefaultNames();
}

void gpow::appendDefaultConfigRow(int row) {
    lb2->putrow(QString("%1\t%2").arg(configRows[row].label, configRows[row].description));
}

void gpow::appendDefaultNames() {
    lb3->putrow("GPO1\tGPO2\tGPO3\tGPO4\tGPO5\tGPO6\tGPO7");
}

QString gpow::gototcCaption() const {
    return gototc->text();
}

bool gpow::configTimerActive() const {
    return Timer1->isActive();
}

void gpow::setGototcCaption(const std::string& text) {
    gototc->setText(QString::fromStdString(text));
}

void gpow::Updgpoutdata() {
    lb3->refreshCells();
}

// The names in lb3 row 0 become the headings of mark columns 2 to 8 in both lists.
void gpow::copyheading() {
    for (int k = 0; k < 7; ++k) {
        const QString name = lb3->cellText(0, k);
        lb1->setHeading(k + 2, name);
        lb2->setHeading(k + 2, name);
    }
}

// ---- event list ----

void gpow::kadd_Action() {
    // With clr2hours set, the empty start text is ignored, and the accepted time becomes a new
    // row.
    if (const auto tc = host.keypad({}, true)) lb1->addrow(*tc);
}

void gpow::BevelButton2_Action() {
    lb1->addrow(host.mtcdispCaption());
}

void gpow::BevelButton1_Action() {
    const auto rows = lb1->selectionModel()->selectedRows();
    // The list allows one selected row, so the first is the only one.
    if (!rows.isEmpty()) lb1->removeRow(rows.first().row());
}

void gpow::kclear_Action() {
    lb1->setRowCount(0);
    // Clearing the list also resets the locate caption, but not the host's last locate point.
    gototc->setText(zeroTimecode);
}

void gpow::lb1_CellClick(int row, int column) {
    // Only the time column opens the keypad, starting from the cell's text.
    if (column != 0 || row < 0 || row >= lb1->rowCount()) return;
    if (const auto tc = host.keypad(lb1->cellText(row, 0), false))
        if (auto* it = lb1->item(row, 0)) it->setText(*tc);
}

void gpow::gototc_Action() {
    // The keypad starts from the host's shared last locate point, not this caption. An accepted
    // time updates both and locates the unit.
    const auto tc = host.keypad(host.lastlocate(), false);
    if (!tc) return;
    host.setLastlocate(*tc);
    gototc->setText(*tc);
    unit.locate(tc->toStdString());
}

void gpow::lb3edit_Action(bool checked) {
    lb3->setCellsEditable(checked);
    // Leaving edit mode copies the edited names into the list headings.
    if (!checked) copyheading();
}

void gpow::kclose_Action() {
    hide();
}

// ---- files ----

void gpow::kread_Action() {
    Fileload();
    copyheading();
}

void gpow::kwrite_Action() {
    // Sorts by the time text. For times in HH:MM:SS:FF form, text order is time order.
    lb1->sortItems(0, Qt::AscendingOrder);
    Filesave();
}

void gpow::Filesave() {
    const QString path = qvtdialogs::saveasqvtfile(fileBaseName);
    if (path.isEmpty()) return;
    GpoEventFile file;
    for (int r = 0; r < lb2->rowCount(); ++r)
        file.config << lb2->getrow(r);
    file.locate = gototc->text();
    file.names = lb3->getrow(0);
    for (int r = 0; r < lb1->rowCount(); ++r)
        file.events << lb1->getrow(r);
    QString error;
    if (!file.save(path, &error))
        dialogs::message("The GPO event file could not be written:\n" + path + "\n" + error);
}

void gpow::Fileload() {
    const QString path = qvtdialogs::openqvtfile(fileBaseName);
    if (path.isEmpty()) return;
    const auto file = GpoEventFile::load(path);
    // A file that cannot be read leaves every list unchanged.
    if (!file) return;
    lb1->setRowCount(0);
    lb2->setRowCount(0);
    lb3->setRowCount(0);
    for (const QString& line : file->config)
        lb2->putrow(line);
    // A short file still leaves the three configuration rows and a names row.
    for (int r = lb2->rowCount(); r < 3; ++r)
        appendDefaultConfigRow(r);
    // Without a locate line, the current caption stays.
    if (file->locate) gototc->setText(*file->locate);
    if (file->names)
        lb3->putrow(*file->names);
    else
        appendDefaultNames();
    for (const QString& line : file->events)
        lb1->putrow(line);
}

// ---- transfer ----

// The locate point as it travels: the caption without blanks around it.
QString gpow::locatePoint() const {
    return gototc->text().trimmed();
}

std::optional<QString> gpow::configProblem() const {
    // Checks only the event count and the locate point. The event times are checked by
    // eventProblem.
    if (lb1->rowCount() > gpomsg::maxEvents)
        return QString("The event list holds %1 events; the RX-9 takes at most %2. "
                       "Nothing was sent.")
            .arg(lb1->rowCount())
            .arg(gpomsg::maxEvents);
    if (const auto problem = gpomsg::timecodeProblem(locatePoint().toStdString()))
        return QString("The locate point \"%1\" %2. Nothing was sent.")
            .arg(locatePoint(), QString::fromStdString(*problem));
    return std::nullopt;
}

// A row whose time begins with a digit travels only as a whole time the unit takes; one that
// does not begin with a digit travels as its index and mask.
std::optional<QString> gpow::eventProblem() const {
    for (int r = 0; r < lb1->rowCount(); ++r)
        if (!lb1->gethexrow(r)) {
            const QString time = lb1->cellText(r, 0).trimmed();
            return QString("The timecode \"%1\" of event row %2 %3. Nothing was sent.")
                .arg(time)
                .arg(r + 1)
                .arg(QString::fromStdString(gpomsg::timecodeProblem(time.toStdString())
                                                .value_or("is not a time the RX-9 takes")));
        }
    return std::nullopt;
}

// F0 7D 7F 01 m0 m1 m2 count HH MM SS FF F7 — the three masks, the event count, the locate point
bool gpow::gpoconfig2rx9() {
    // The pending flag is cleared first, so the timer stops on its next tick even when this send
    // is refused.
    fsendgpoconfig = false;
    if (const auto problem = configProblem()) {
        dialogs::message(*problem);
        return false;
    }
    const std::array<std::uint8_t, 3> masks{lb2->maskbyte(0), lb2->maskbyte(1), lb2->maskbyte(2)};
    const auto body = gpomsg::configbody(masks, static_cast<std::uint8_t>(lb1->rowCount()),
                                         *gpomsg::tcdigits(locatePoint().toStdString()));
    unit.sendGpoConfig(body);
    return true;
}

// F0 7D 7F 02 index HH MM SS FF mask F7 — one per event, in list order
bool gpow::Send2rx9() {
    // Too many events are refused without a message here, since putrx9_Action has already reported
    // that case.
    if (lb1->rowCount() > gpomsg::maxEvents) return false;
    if (const auto problem = eventProblem()) {
        dialogs::message(*problem);
        return false;
    }
    for (int r = 0; r < lb1->rowCount(); ++r)
        unit.sendGpoEvent(gpomsg::eventbody(static_cast<std::uint8_t>(r), *lb1->gethexrow(r)));
    return true;
}

void gpow::putrx9_Action() {
    // Everything is checked before the first message, so a refusal sends nothing at all.
    auto problem = configProblem();
    if (!problem) problem = eventProblem();
    if (problem) {
        dialogs::message(*problem);
        return;
    }
    // Events are sent only after the configuration was sent.
    if (gpoconfig2rx9()) Send2rx9();
}

void gpow::lb2_CellAction() {
    // Changes made within one timer interval are sent together as one configuration message on the
    // next tick.
    fsendgpoconfig = true;
    if (!Timer1->isActive()) Timer1->start();
}

void gpow::Timer1_Action() {
    // The first tick with nothing pending stops the timer.
    if (fsendgpoconfig)
        gpoconfig2rx9();
    else
        Timer1->stop();
}

// The outputs with output column+1 inverted against the unit's last report
void gpow::lb3_CellClick(int, int column) {
    // Clicks are ignored while the names are being edited or while the MIDI output is closed.
    if (lb3edit->isChecked() || !host.midiOutputOpen()) return;
    if (column < 0 || column > 6) return;
    // Column 2 with outputs 0x05 gives 0x04 ^ 0x05 = 0x01.
    unit.setOutputs(static_cast<std::uint8_t>((1u << column) ^ unit.outputs()));
}

void gpow::kcleargpo_Action() {
    // Turns every output off.
    unit.setOutputs(0x00);
}
