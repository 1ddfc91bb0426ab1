// The configuration window: five menus over the unit's setup items, fed from the definition
// file, with section keys, the Advanced key (item 13) and a scroll bar through the menu lines.
#pragma once

#include <QString>
#include <QStringList>
#include <QWidget>

#include <array>
#include <cstdint>

class Anchors;
class QAction;
class QLabel;
class QScrollBar;
class QPushButton;
class qvkey;
class qvmenu;
class UnitModel;
class config;

class Configw : public QWidget {
    Q_OBJECT

public:
    // Built hidden, at the window's first use. unit holds the items and sends the requests and
    // value changes; cfg keeps the window position; definitionPath names the definition file
    // (read once, here). On macOS the window is a sheet of parent.
    Configw(UnitModel& unit, config& cfg, const QString& definitionPath, QWidget* parent = nullptr);

    // What the main window's Showconfig does: request items 0-71, select the normal section
    // scrolled to the top, and show the window in front of its parent.
    void openForEditing();

    // Nine unit-configuration requests for items 0-71.
    void Rqconfig();
    // Lights the section key, sets the scroll range, retitles, scrolls to the top and refills.
    void updlit();
    int sumode() const { return sumodeValue; }
    // 0 selects the normal section, 1 the advanced one; other values are ignored.
    void setSumode(int mode);

    // After a configuration reply: refill the menus from the unit's items and follow item 13.
    void Updconf();

    void Menuwrite();
    void menuwrite1(const QStringList& list);
    // Places the five menus; their heights follow their row counts.
    void resize();
    using QWidget::resize;
    void Refreshall();
    void updtitle();
    // Stores value as the unit's item and sends it, unless the menus are being refilled.
    void setvalue(std::uint8_t item, std::uint8_t value);
    std::uint8_t getvalue(std::uint8_t item) const;

    bool updmenu() const { return updmenuFlag; }
    const QStringList& normmenuarray() const { return normLines; }
    const QStringList& advanmenuarray() const { return advanLines; }
    const QString& version() const { return versionText; }

    // The controls, for the application and for tests.
    qvmenu* mb(int i) const { return menus.at(static_cast<std::size_t>(i)); }
    qvkey* qvk(int i) const { return sectionKeys.at(static_cast<std::size_t>(i)); }
    qvkey* kadvanced() const { return advancedKey; }
    QScrollBar* ScrollBar1() const { return scrollBar; }
    QPushButton* BevelButton1() const { return okButton; }
    QLabel* Lversion() const { return versionLabel; }
    // The unit setup button beside the bottom row and its three commands.
    QPushButton* setupKey() const { return setupButton; }
    QAction* saveSetupAction() const { return saveSetup; }
    QAction* loadSetupAction() const { return loadSetup; }
    QAction* compareSetupAction() const { return compareSetup; }

protected:
    void resizeEvent(QResizeEvent* event) override;
    void moveEvent(QMoveEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;

private:
    void load();
    void qvk_action(int index);
    void kadvanced_action();
    void followAdvanced();

    UnitModel& unit;
    config& cfg;
    QString definitionPath;

    int sumodeValue = 0;
    bool updmenuFlag = true;
    QStringList normLines;
    QStringList advanLines;
    QString versionText;
    int wheelRemainder = 0;

    std::array<qvmenu*, 5> menus{};
    std::array<qvkey*, 2> sectionKeys{};
    qvkey* advancedKey = nullptr;
    QScrollBar* scrollBar = nullptr;
    QPushButton* okButton = nullptr;
    QLabel* versionLabel = nullptr;
    QPushButton* setupButton = nullptr;
    QAction* saveSetup = nullptr;
    QAction* loadSetup = nullptr;
    QAction* compareSetup = nullptr;
    Anchors* anchors = nullptr;
};
