// rx9gallery: renders every drawn control in its states to PNG files for the documentation.
// Usage: rx9gallery [output folder]   (default: the current folder)
#include "controls/led8h.h"
#include "controls/qvkey.h"
#include "controls/qvled.h"
#include "controls/qvmenu.h"
#include "controls/qvpoz.h"

#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QPixmap>
#include <QTextStream>

#include <functional>

namespace {

// A white sheet on which controls are placed in a row, each with a short label beneath.
class Sheet {
public:
    // Auto-fill with the Window colour makes grab() paint the grey background rather than leave it
    // transparent.
    explicit Sheet(int width, int height) {
        page.resize(width, height);
        page.setAutoFillBackground(true);
        QPalette pal = page.palette();
        pal.setColor(QPalette::Window, QColor(236, 236, 236));
        page.setPalette(pal);
    }
    template <typename W> W* add(const QRect& geometry, const QString& label) {
        // The control and its label are both children of page, which owns and deletes them.
        auto* w = new W(&page);
        w->setGeometry(geometry);
        auto* l = new QLabel(label, &page);
        // The label is 220 px wide, centred on the control and 4 px below its bottom edge.
        l->setGeometry(geometry.center().x() - 110, geometry.bottom() + 4, 220, 16);
        l->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
        return w;
    }
    // Open handling first, then the holder's own changes, as a window does it.
    void show() {
        page.show();
        QCoreApplication::processEvents();
    }
    bool save(const QString& path) {
        // Changes made after show() are still waiting to be painted; processing events first puts
        // them into the picture, and a failed write returns false.
        QCoreApplication::processEvents();
        return page.grab().save(path);
    }
    QWidget page;
};

bool leds(const QString& dir) {
    Sheet s(460, 80);
    auto* off = s.add<qvled>({20, 20, 40, 20}, "off");
    auto* lit = s.add<qvled>({110, 20, 40, 20}, "lit");
    auto* red = s.add<qvled>({200, 20, 40, 20}, "lit, \"red\"");
    auto* yel = s.add<qvled>({290, 20, 40, 20}, "lit, \"yellow\"");
    auto* low = s.add<qvled>({380, 22, 40, 12}, "12 high");
    // The lit colour is set before show(), and the states after it, as the show() comment
    // describes.
    for (qvled* l : {off, lit, red, yel, low})
        l->setLitColor(QColor(128, 255, 128));
    s.show();
    lit->setlit(true);
    red->setcolor("red");
    red->setlit(true);
    yel->setcolor("yellow");
    yel->setlit(true);
    low->setlit(true);
    return s.save(dir + "/qvled.png");
}

bool keys(const QString& dir) {
    Sheet s(560, 90);
    auto* off = s.add<qvkey>({20, 20, 100, 35}, "off");
    auto* lit = s.add<qvkey>({150, 20, 100, 35}, "lit");
    auto* red = s.add<qvkey>({280, 20, 100, 35}, "lit, Setcolor red");
    auto* nob = s.add<qvkey>({410, 20, 100, 35}, "no border, rad 0");
    for (qvkey* k : {off, lit, red, nob}) {
        k->setLitColor(QColor(128, 255, 128));
        k->setcaption(QStringLiteral("LOCATE"));
    }
    s.show();
    lit->setlit(true);
    red->Setcolor(QColor(255, 0, 0));
    red->setlit(true);
    nob->setBorder(false);
    nob->setrad(0);
    return s.save(dir + "/qvkey.png");
}

bool displays(const QString& dir) {
    Sheet s(620, 100);
    auto* off = s.add<qvpoz>({20, 20, 170, 40}, "unlit");
    auto* lit = s.add<qvpoz>({220, 20, 170, 40}, "lit");
    auto* cur = s.add<qvpoz>({420, 26, 103, 28}, "cursor at 3 (keypad)");
    for (qvpoz* p : {off, lit, cur}) {
        p->setLitColor(QColor(128, 255, 128));
        p->setTextFont(QStringLiteral("System"));
    }
    s.show();
    off->setcaption(QStringLiteral("01:00:00:00"));
    lit->setcaption(QStringLiteral("10:59:59:24"));
    lit->setlit(true);
    cur->setcaption(QStringLiteral("01:23:45:00"));
    cur->setHighlight(true);
    cur->setkursor(3);
    return s.save(dir + "/qvpoz.png");
}

bool menus(const QString& dir) {
    Sheet s(700, 220);
    auto* three = s.add<qvmenu>({20, 20, 300, 70}, "three choices, second current");
    auto* eleven = s.add<qvmenu>({350, 20, 330, 160}, "eleven choices in two rows");
    auto* narrow = s.add<qvmenu>({20, 120, 300, 70}, "centred caption; narrow cells break");
    // Each menu is told its current choice before setmenu() fills it, so the highlight appears
    // when the choices are built.
    three->setGetvalue([](std::uint8_t) { return std::uint8_t{1}; });
    eleven->setGetvalue([](std::uint8_t) { return std::uint8_t{7}; });
    narrow->setGetvalue([](std::uint8_t) { return std::uint8_t{0}; });
    s.show();
    three->setmenu("12\tReference\t0\tVideo\tWord Clock\tInternal");
    eleven->setmenu("20\tFrame rate\t0\t24\t25\t29.97 DF\t30\t23.976\t24 pull\t25 pull\t30 DF\t"
                    "29.97\t30 pull\t48");
    narrow->Setjustify(1);
    narrow->setmenu("3\tOutput level\t0\tLine\\+4 dBu\tMic level\tWordclockonly\tOff");
    return s.save(dir + "/qvmenu.png");
}

bool strips(const QString& dir) {
    Sheet s(520, 110);
    auto* wide = s.add<led8h>({20, 20, 284, 59}, "width 284, 0xA5");
    auto* narrow = s.add<led8h>({320, 20, 191, 59}, "width 191, lamp 8 hidden");
    s.show();
    wide->setcaption(QStringLiteral("GPIO Output"));
    // 0xA5 is binary 10100101, which lights lamps 0, 2, 5 and 7.
    wide->display(0xA5);
    narrow->setcaption(QStringLiteral("GPIO Input"));
    narrow->Hidebit(7);
    // 0x1F lights lamps 0 to 4, while lamp 7 stays hidden.
    narrow->display(0x1F);
    return s.save(dir + "/led8h.png");
}

} // namespace

int main(int argc, char** argv) {
    // The offscreen platform is used unless the caller chose one, so the tool runs without a
    // display.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // With no argument, the pictures go to the current folder.
    const QString dir = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral(".");
    if (!QDir().mkpath(dir)) {
        QTextStream(stderr) << "cannot create " << dir << "\n";
        return 1;
    }
    bool ok = true;
    for (const auto& render : {leds, keys, displays, menus, strips})
        ok = render(dir) && ok;
    if (!ok) QTextStream(stderr) << "could not write every image to " << dir << "\n";
    // The exit status is 1 if any image could not be written.
    return ok ? 0 : 1;
}
