// The configuration window: layout, section switching, menu refill and value changes.
#include "configedit/configw.h"

#include "controls/qvkey.h"
#include "controls/qvmenu.h"
#include "files/definitionfile.h"
#include "settings/config.h"
#include "settings/widgetplacement.h"
#include "unit/unitmodel.h"
#include "utils/anchors.h"
#include "utils/dialogs.h"

#include <QGuiApplication>
#include <QLabel>
#include <QMenu>
#include <QMoveEvent>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QWheelEvent>

namespace {

// The window's design size; every rectangle placed below is in these coordinates.
constexpr int designWidth = 870;
constexpr int designHeight = 524;
// The configuration item that stores the advanced key's state as 1 when lit and 0 when not.
constexpr std::uint8_t advancedItem = 13;

Qt::WindowFlags configwFlags() {
    // No close box: "OK" hides the window.
    Qt::WindowFlags f =
        Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowMinMaxButtonsHint;
#ifdef Q_OS_MACOS
    // On macOS the window hangs from its parent as a sheet.
    f |= Qt::Sheet;
#endif
    return f;
}

} // namespace

Configw::Configw(UnitModel& unit, config& cfg, const QString& definitionPath, QWidget* parent)
    : QWidget(parent, configwFlags()), unit(unit), cfg(cfg), definitionPath(definitionPath) {
    setWindowTitle(QStringLiteral("Setup"));
    QWidget::resize(designWidth, designHeight);
    setMinimumSize(64, 64);
#ifdef Q_OS_MACOS
    // A sheet is modal to the window it hangs from.
    setWindowModality(Qt::WindowModal);
#endif
    anchors = new Anchors(this);

    // A key's index becomes sumodeValue in qvk_action, so key 0 shows the normal list and key 1
    // the advanced one. Key 1 stays hidden until the advanced key is lit.
    for (int i = 0; i < 2; ++i) {
        auto* k = new qvkey(this);
        sectionKeys[static_cast<std::size_t>(i)] = k;
        connect(k, &qvkey::action, this, [this, i] { qvk_action(i); });
    }
    anchors->place(qvk(0), QRect(8, 5, 71, 25), Anchors::Left | Anchors::Top);
    anchors->place(qvk(1), QRect(91, 5, 78, 25), Anchors::Left | Anchors::Top);
    qvk(1)->hide();

    for (std::size_t i = 0; i < menus.size(); ++i) {
        auto* m = new qvmenu(this);
        menus[i] = m;
        m->setTextFont(QStringLiteral("System"));
        m->setTextSize(0);
        m->setBarHeight(20);
        m->setRad(6);
        m->setCaptionColor(QColor(255, 255, 255));
        m->setOffColor(QColor(213, 213, 213));
        m->setBBorder(true);
        m->setBBColor(QColor(128, 128, 128));
        // Each menu reads values through getvalue from the unit model and reports changes through
        // setvalue, which sends them to the unit.
        m->setGetvalue([this](std::uint8_t item) { return getvalue(item); });
        connect(m, &qvmenu::setvalue, this,
                [this](std::uint8_t item, std::uint8_t value) { setvalue(item, value); });
        connect(m, &qvmenu::xopen, m, [m] { m->Setjustify(0); });
    }

    scrollBar = new QScrollBar(Qt::Vertical, this);
    scrollBar->setMinimum(0);
    // A maximum of 0 means no scrolling until updlit sets it from the list length.
    scrollBar->setMaximum(0);
    anchors->place(scrollBar, QRect(841, 12, 16, 480),
                   Anchors::Top | Anchors::Right | Anchors::Bottom);
    connect(scrollBar, &QScrollBar::valueChanged, this, [this] { Menuwrite(); });

    advancedKey = new qvkey(this);
    anchors->place(advancedKey, QRect(514, 481, 210, 24), Anchors::Left | Anchors::Top);
    connect(advancedKey, &qvkey::xopen, advancedKey,
            [this] { advancedKey->Setcolor(QColor(255, 0, 0)); });
    connect(advancedKey, &qvkey::action, this, [this] { kadvanced_action(); });

    okButton = new QPushButton(QStringLiteral("OK"), this);
    anchors->place(okButton, QRect(762, 483, 60, 22), Anchors::Right | Anchors::Bottom);
    // OK only hides the window; the object and its state stay for the next opening.
    connect(okButton, &QPushButton::clicked, this, &QWidget::hide);

    // The unit setup commands; the free place in the bottom row, as no room is left beside OK.
    setupButton = new QPushButton(QStringLiteral("Unit Setup"), this);
    setupButton->setObjectName(QStringLiteral("setupButton"));
    auto* setupMenu = new QMenu(setupButton);
    saveSetup = setupMenu->addAction(QStringLiteral("Save Unit Setup…"));
    loadSetup = setupMenu->addAction(QStringLiteral("Load Unit Setup…"));
    compareSetup = setupMenu->addAction(QStringLiteral("Compare With Unit…"));
    setupButton->setMenu(setupMenu);
    anchors->place(setupButton, QRect(398, 483, 108, 22), Anchors::Left | Anchors::Bottom);

    versionLabel = new QLabel(QStringLiteral("LVersion"), this);
    anchors->place(versionLabel, QRect(8, 485, 381, 20), Anchors::Left | Anchors::Bottom);

    // Opening, in order: position, captions, layout, definition file, normal section.
    {
        // The saved position is restored in its own scope, so the placement object is gone before
        // the layout is computed.
        WidgetPlacement placement(*this);
        cfg.getwindowpoz(placement, QStringLiteral("configw"));
    }
    qvk(0)->setcaption(QStringLiteral("Norm"));
    qvk(1)->setcaption(QStringLiteral("Advanced"));
    advancedKey->setcaption(QStringLiteral("Advanced"));
    // This is the window's own resize, which lays out the menus from their row counts; it is not
    // QWidget::resize.
    resize();
    load();
    updlit();
}

void Configw::load() {
    DefinitionFile def;
    const std::filesystem::path path(definitionPath.toStdU16String());
    // A definition file that fails to load shows its message, and the window goes on with whatever
    // lists the file object then gives.
    const DefinitionFile::Status status = def.load(path);
    if (status != DefinitionFile::Status::loaded)
        dialogs::message(QString::fromStdString(DefinitionFile::message(status, path)));
    const auto toList = [](const std::vector<std::string>& lines) {
        QStringList list;
        list.reserve(static_cast<qsizetype>(lines.size()));
        for (const std::string& line : lines)
            list << QString::fromStdString(line);
        return list;
    };
    normLines = toList(def.normmenuarray());
    advanLines = toList(def.advanmenuarray());
    versionText = QString::fromStdString(def.version());
    // versionText is always set, because the title uses it, but the label changes only when the
    // file has a version.
    if (def.hasVersion()) versionLabel->setText(versionText);
    sumodeValue = 0;
}

void Configw::openForEditing() {
    // The unit's configuration is requested again at every opening, and the normal section is
    // shown.
    Rqconfig();
    setSumode(0);
    updlit();
    show();
    raise();
    activateWindow();
}

// The unit configuration from 0, 8, ... 64: the unit answers with items s to s + 7.
void Configw::Rqconfig() {
    // s takes the values 0, 8, and so on up to 64, which makes nine requests covering items 0 to
    // 71.
    for (int s = 0; s <= 64; s += 8)
        unit.requestUnitConfig(static_cast<std::uint8_t>(s));
}

void Configw::setSumode(int mode) {
    // Any mode other than 0 or 1 is ignored.
    if (mode == 0 || mode == 1) sumodeValue = mode;
}

void Configw::updlit() {
    for (int i = 0; i < 2; ++i)
        qvk(i)->setlit(i == sumodeValue);
    const QStringList& list = sumodeValue == 1 ? advanLines : normLines;
    scrollBar->setMaximum(std::max<qsizetype>(list.size() - 1 - 4, 0));
    updtitle();
    // Setting the value refills the menus itself only when it changes.
    const QSignalBlocker block(scrollBar);
    // With the signal blocked, setting the value never refills the menus, so Menuwrite runs
    // exactly once below.
    scrollBar->setValue(0);
    Menuwrite();
}

void Configw::updtitle() {
    setWindowTitle(QStringLiteral("Unit Setup         ") + versionText);
}

void Configw::Menuwrite() {
    menuwrite1(sumodeValue == 1 ? advanLines : normLines);
}

void Configw::menuwrite1(const QStringList& list) {
    // While the flag is set, setvalue ignores any value a menu reports during its refill, so
    // filling the menus sends nothing to the unit.
    updmenuFlag = true;
    for (int i = 0; i < 5; ++i) {
        const qsizetype k = i + scrollBar->value();
        // Any menu past the end of the list is cleared.
        if (k >= 0 && k < list.size())
            mb(i)->setmenu(list.at(k));
        else
            mb(i)->Clrmenu();
    }
    // Layout is redone after the refill because the new menus can have different row counts.
    resize();
    updmenuFlag = false;
    Refreshall();
}

void Configw::resize() {
    int rows = 0;
    for (const qvmenu* m : menus)
        rows += m->rowcount();
    const QRect key = qvk(0)->geometry();
    const int unit = static_cast<int>(
        static_cast<double>(advancedKey->geometry().top() - key.height() - key.top() - 112) / rows);
    int y = key.top() + key.height() + 6;
    for (qvmenu* m : menus) {
        // Each menu is its rows plus 14 px high, with 6 px gaps, and ends 50 px short of the
        // scroll bar.
        const int height = unit * m->rowcount() + 14;
        m->setGeometry(6, y, scrollBar->geometry().left() - 50, height);
        y += height + 6;
    }
}

void Configw::Refreshall() {
    for (qvmenu* m : menus)
        m->update();
}

// The item stored as the unit's and sent.
void Configw::setvalue(std::uint8_t item, std::uint8_t value) {
    // A value reported while the menus are being refilled is dropped.
    if (updmenuFlag) return;
    unit.setConfigItem(item, value);
}

std::uint8_t Configw::getvalue(std::uint8_t item) const {
    return unit.configItem(item);
}

void Configw::Updconf() {
    Menuwrite();
    // The advanced key follows item 13 as the unit reports it, and section key 1 is shown or
    // hidden to match.
    advancedKey->setlit(unit.configItem(advancedItem) != 0);
    followAdvanced();
}

void Configw::qvk_action(int index) {
    sumodeValue = index;
    updlit();
}

void Configw::kadvanced_action() {
    advancedKey->Toglit();
    followAdvanced();
    // The key is toggled first, so the state stored in the unit is the new one.
    setvalue(advancedItem, advancedKey->lit() ? 1 : 0);
}

void Configw::followAdvanced() {
    qvk(1)->setVisible(advancedKey->lit());
}

void Configw::resizeEvent(QResizeEvent* event) {
    // The anchored controls have moved already (the anchoring watches the window's resizes).
    QWidget::resizeEvent(event);
    resize();
}

void Configw::moveEvent(QMoveEvent* event) {
    QWidget::moveEvent(event);
    // Nothing is clamped or saved while the window is hidden.
    if (!isVisible()) return;
    const QList<QScreen*> screens = QGuiApplication::screens();
    // Only with a single screen is the window kept below the top of the screen's available area.
    if (screens.size() == 1) {
        const int top = screens.first()->availableGeometry().top();
        if (pos().y() < top) move(pos().x(), top);
    }
    cfg.putwindowpoz(WidgetPlacement(*this), QStringLiteral("configw"));
}

void Configw::wheelEvent(QWheelEvent* event) {
    // One notch is 120; a turn towards the user scrolls down the list, by one line a notch.
    wheelRemainder -= event->angleDelta().y();
    const int lines = wheelRemainder / 120;
    wheelRemainder -= lines * 120;
    if (lines != 0) scrollBar->setValue(scrollBar->value() + lines);
    // The event is ignored, so it still passes on to the parent.
    event->ignore();
}
