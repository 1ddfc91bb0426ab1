// The key: its open handling, colour operations, lit text colour in pixels and repaints.
#include "controls/controlpaint.h"
#include "controls/qvkey.h"
#include "controltest.h"

#include <QFontDatabase>
#include <QFontInfo>
#include <QSignalSpy>

namespace {

class QvkeyTest : public ControlTest {};

// Counts pixels with all three channels above 230, skipping a two-pixel border so the key's edge
// and outline do not count. Near-white pixels inside come from lit caption text.
int whitePixels(const QImage& img) {
    int n = 0;
    for (int y = 2; y < img.height() - 2; ++y)
        for (int x = 2; x < img.width() - 2; ++x) {
            const QColor c = img.pixelColor(x, y);
            if (c.red() > 230 && c.green() > 230 && c.blue() > 230) ++n;
        }
    return n;
}

TEST_F(QvkeyTest, OpenHandlingSetsFontAndTextSizeOnceThenRaisesXopen) {
    QWidget holder;
    holder.resize(200, 100);
    auto* key = new qvkey(&holder);
    key->setGeometry(10, 10, 60, 25);
    // "System" is set before showing so the test can see the open handling replace it with
    // "tahoma".
    key->setTextFont("System");
    int sizeAtXopen = -1;
    // Runs when xopen is raised. It records the size the open handling left, then overrides it, as
    // a holder would.
    QObject::connect(key, &qvkey::xopen, &holder, [&] {
        sizeAtXopen = key->textsize();
        key->settextsize(9); // a holder overriding what the open handling set
    });
    showAndSettle(holder);
    EXPECT_EQ(sizeAtXopen, 14);
    EXPECT_EQ(key->Textfont(), "tahoma");
    EXPECT_EQ(key->textsize(), 9);
    // A second open and a hide and show must not reapply the open handling, so the holder's size 9
    // survives.
    key->open();
    holder.hide();
    holder.show();
    QCoreApplication::processEvents();
    EXPECT_EQ(key->textsize(), 9);
}

TEST_F(QvkeyTest, ColourOperations) {
    struct Case {
        const char* what;
        std::function<void(qvkey&)> op;
        QColor lit, litText;
    };
    const QColor white(255, 255, 255), black(0, 0, 0);
    // setlitcolor knows red and lime in any letter case and falls back to (0, 255, 64) for other
    // names; only red makes the lit text white. Once red has made the text white, a later Setcolor
    // leaves it white. setlitcolor with LIME after red sets it back to black.
    const Case cases[] = {
        {"setlitcolor red", [](qvkey& k) { k.setlitcolor("red"); }, QColor(255, 0, 0), white},
        {"setlitcolor LIME after red",
         [](qvkey& k) { k.setlitcolor("red"), k.setlitcolor("LIME"); }, QColor(0, 255, 0), black},
        {"setlitcolor other name", [](qvkey& k) { k.setlitcolor("blue"); }, QColor(0, 255, 64),
         black},
        {"Setcolor pure red", [](qvkey& k) { k.Setcolor(QColor(255, 0, 0)); }, QColor(255, 0, 0),
         white},
        {"Setcolor blue keeps the lit text", [](qvkey& k) { k.Setcolor(QColor(0, 0, 255)); },
         QColor(0, 0, 255), black},
        {"Setcolor after red keeps white text",
         [](qvkey& k) { k.Setcolor(QColor(255, 0, 0)), k.Setcolor(QColor(0, 0, 255)); },
         QColor(0, 0, 255), white},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        qvkey key;
        c.op(key);
        EXPECT_EQ(key.litcolor(), c.lit);
        EXPECT_EQ(key.TextLitcolor(), c.litText);
    }
}

TEST_F(QvkeyTest, LitTextIsWhiteAfterSetcolorRedAndBlackOtherwise) {
    for (const QColor body : {QColor(255, 0, 0), QColor(0, 0, 255)}) {
        SCOPED_TRACE(body.name().toStdString());
        qvkey key;
        key.resize(120, 40);
        key.setcaption("WWW");
        key.Setcolor(body);
        key.setlit(true);
        showAndSettle(key);
        const QImage img = grabbed(key);
        // Pixel (4, 20) lies just inside the left edge at mid-height and must show the body
        // colour.
        EXPECT_EQ(pixel(img, 4, 20), body);
        if (body == QColor(255, 0, 0)) {
            // More than 30 near-white pixels mean white "WWW" text on red; on blue the text is
            // black, so none are found.
            EXPECT_GT(whitePixels(img), 30);
        } else {
            EXPECT_EQ(whitePixels(img), 0);
        }
    }
}

TEST_F(QvkeyTest, SetheightDerivesTextSizeAndSquaresSmallKeys) {
    struct Case {
        int h, textsize, rad;
    };
    // Heights 28, 61, 12 and 11 give text sizes 16, 34, 6 and 6. The corner arc stays 6 down to 12
    // pixels and drops to 0 at 11, and the width is never touched.
    for (const Case c : {Case{28, 16, 6}, Case{61, 34, 6}, Case{12, 6, 6}, Case{11, 6, 0}}) {
        SCOPED_TRACE(c.h);
        qvkey key;
        key.resize(50, 40);
        key.setheight(c.h);
        EXPECT_EQ(key.height(), c.h);
        EXPECT_EQ(key.width(), 50);
        EXPECT_EQ(key.textsize(), c.textsize);
        EXPECT_EQ(key.rad(), c.rad);
    }
}

TEST_F(QvkeyTest, ToglitAndPress) {
    qvkey key;
    key.resize(60, 25);
    showAndSettle(key);
    // Each Toglit flips the lit state, so two calls return it to unlit.
    key.Toglit();
    EXPECT_TRUE(key.lit());
    key.Toglit();
    EXPECT_FALSE(key.lit());
    QSignalSpy spy(&key, &qvkey::action);
    QTest::mouseClick(&key, Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_EQ(spy.count(), 1);
}

TEST_F(QvkeyTest, RepaintsOnlyOnChange) {
    struct Case {
        const char* what;
        std::function<void(qvkey&)> op;
        bool repaints;
    };
    // setcaption compares captions without regard to letter case, so "locate" against "LOCATE"
    // neither repaints nor changes the text. Setcolor with the current lit colour (0, 255, 64) is
    // no change. Yet setlitcolor with an unknown name repaints, even though it falls back to that
    // same colour.
    const Case cases[] = {
        {"setcaption in other letter case", [](qvkey& k) { k.setcaption("locate"); }, false},
        {"setcaption new text", [](qvkey& k) { k.setcaption("READ"); }, true},
        {"setlit to the current state", [](qvkey& k) { k.setlit(false); }, false},
        {"Toglit", [](qvkey& k) { k.Toglit(); }, true},
        {"Setcolor with the lit colour", [](qvkey& k) { k.Setcolor(QColor(0, 255, 64)); }, false},
        {"setlitcolor with an unknown name", [](qvkey& k) { k.setlitcolor("blue"); }, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        qvkey key;
        key.resize(80, 25);
        key.setcaption("LOCATE");
        const int paints = paintsCausedBy(key, [&] { c.op(key); });
        EXPECT_EQ(paints > 0, c.repaints) << paints << " paints";
    }
    qvkey key;
    key.setcaption("LOCATE");
    key.setcaption("locate");
    EXPECT_EQ(key.caption(), "LOCATE");
}

TEST_F(QvkeyTest, FontNamesResolveToFamiliesThatExist) {
    testApp();
    const QString tahoma = controlpaint::family("tahoma");
    EXPECT_TRUE(QFontDatabase::hasFamily(tahoma)) << tahoma.toStdString();
    if (!QFontDatabase::hasFamily("Tahoma") && QFontDatabase::hasFamily("DejaVu Sans")) {
        EXPECT_EQ(tahoma, "DejaVu Sans");
    }
    EXPECT_EQ(controlpaint::family("System"),
              QFontDatabase::systemFont(QFontDatabase::GeneralFont).family());
    EXPECT_EQ(controlpaint::font("tahoma", 16, true, false, false).pixelSize(), 16);
    // Size 0 keeps the font's default size rather than an invalid one.
    EXPECT_GT(QFontInfo(controlpaint::font("System", 0, true, false, false)).pixelSize(), 4);
}

} // namespace
