// The timecode keypad: editing under a block cursor, frame stepping and the modal show.
#include "panel/keybd.h"

#include "controls/qvkey.h"
#include "controls/qvpoz.h"
#include "panel/keypadrunner.h"
#include "settings/config.h"
#include "settings/widgetplacement.h"
#include "utils/dialogs.h"
#include "utils/qvsr.h"

#include <QFont>
#include <QKeyEvent>
#include <QPushButton>

namespace {

// The lit green also used for the OK key.
const QColor layoutLit(128, 255, 128);
const QString zeroTimecode = QStringLiteral("00:00:00:00");

// Each button is neither auto-default nor default, so Return in the dialog never clicks one of
// them.
QPushButton* bevel(QWidget* parent, const QString& caption, bool bold, int left, int top, int width,
                   int height) {
    auto* b = new QPushButton(caption, parent);
    b->setGeometry(left, top, width, height);
    b->setAutoDefault(false);
    b->setDefault(false);
    // The display keeps the focus, so every key typed reaches the keypad's dispatch.
    b->setFocusPolicy(Qt::NoFocus);
    if (bold) {
        QFont f = b->font();
        f.setBold(true);
        b->setFont(f);
    }
    return b;
}

} // namespace

keybd::keybd(config* prefs, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint), m_prefs(prefs) {
    setWindowTitle(QStringLiteral("Keyboard"));
    setFixedSize(182, 257);
    setModal(true);

    m_left = bevel(this, QStringLiteral("<"), true, 10, 10, 25, 28);
    m_poz = new qvpoz(this);
    m_poz->setGeometry(40, 10, 103, 28);
    m_right = bevel(this, QStringLiteral(">"), true, 148, 10, 25, 28);
    m_decpoz = bevel(this, QStringLiteral("-"), true, 10, 50, 35, 30);
    m_reset = bevel(this, QStringLiteral("Reset"), false, 54, 50, 75, 30);
    m_incpoz = bevel(this, QStringLiteral("+"), true, 138, 50, 35, 30);

    struct DigitPlace {
        int digit, left, top;
    };
    // Laid out like a phone pad, with 0 under 8. The loop stores each button at m_numk[digit], so
    // m_numk[i] is the key for digit i whatever the table's order.
    static constexpr DigitPlace digits[] = {
        {7, 10, 92},   {8, 67, 92},  {9, 125, 92}, {4, 10, 134},  {5, 68, 134},
        {6, 125, 134}, {1, 10, 176}, {2, 67, 176}, {3, 125, 176}, {0, 67, 217},
    };
    for (const auto& d : digits)
        m_numk[d.digit] = bevel(this, QString(), false, d.left, d.top, 45, 30);

    m_kabort = new qvkey(this);
    m_kabort->setGeometry(10, 217, 45, 30);
    m_kok = new qvkey(this);
    m_kok->setGeometry(125, 217, 45, 30);

    // Opening: saved place, digit captions, display and key colours, captions.
    if (m_prefs) {
        // Restores the place saved by savePosition under the same "kbd" name. Without prefs the
        // window stays where the toolkit puts it.
        WidgetPlacement place(*this);
        m_prefs->getwindowpoz(place, QStringLiteral("kbd"));
    }
    for (int i = 0; i < 10; ++i)
        m_numk[i]->setText(QString::number(i));

    m_poz->setFocusPolicy(Qt::StrongFocus);
    m_poz->setLitColor(layoutLit);
    m_poz->setTextFont(QStringLiteral("System"));
    m_poz->setHighlight(true);
    m_poz->setOffColor(QColor(255, 255, 255));
    m_poz->setlit(false);

    // The keys' own open handling runs first, so the text size set below is the one that stays.
    m_kabort->open();
    m_kok->open();
    m_kabort->Setcolor(QColor(255, 0, 0));
    m_kabort->setlit(true);
    m_kok->Setcolor(layoutLit);
    m_kok->setlit(true);
    m_kabort->settextsize(12);
    m_kok->settextsize(12);
    m_kabort->setcaption(QStringLiteral("Abort"));
    m_kok->setcaption(QStringLiteral("OK"));
    m_poz->setcaption(zeroTimecode);

    for (int i = 0; i < 10; ++i)
        connect(m_numk[i], &QPushButton::clicked, this, [this, i] { addkey(QString::number(i)); });
    connect(m_decpoz, &QPushButton::clicked, this, &keybd::decpoz1);
    connect(m_incpoz, &QPushButton::clicked, this, &keybd::incpoz1);
    // Reset puts the cursor on the tens of hours, unlike activate, which puts it on the tens of
    // minutes.
    connect(m_reset, &QPushButton::clicked, this, [this] {
        m_cursor = 0;
        m_poz->setkursor(0);
        m_poz->setcaption(zeroTimecode);
    });
    // After moving the cursor left, the display is repainted at once.
    connect(m_left, &QPushButton::clicked, this, [this] {
        deckursor();
        m_poz->repaint();
    });
    connect(m_right, &QPushButton::clicked, this, &keybd::inckursor);
    // Both keys go through finish, which can refuse OK and leave the keypad open.
    connect(m_kabort, &qvkey::action, this, [this] { finish(false); });
    connect(m_kok, &qvkey::action, this, [this] { finish(true); });

    // Keys typed on these reach the dispatch (and then the toolkit as usual).
    m_poz->installEventFilter(this);
    for (auto* b : m_numk)
        b->installEventFilter(this);
    for (QWidget* w : {static_cast<QWidget*>(m_decpoz), static_cast<QWidget*>(m_reset),
                       static_cast<QWidget*>(m_incpoz), static_cast<QWidget*>(m_kabort)})
        w->installEventFilter(this);
}

keybd::~keybd() = default;

QString keybd::text() const {
    return m_poz->caption();
}

void keybd::Clr2hours() {
    // Keeps the hours and zeroes the rest: "12:34:56:07" becomes "12:00:00:00".
    m_poz->setcaption(text().left(2) + QStringLiteral(":00:00:00"));
}

bool keybd::showModal() {
    // activate clears kvalid first, so a run that ends without finish reports false.
    activate();
    if (m_runner)
        m_runner->runModal(*this);
    else
        exec();
    return m_kvalid;
}

void keybd::activate() {
    m_kvalid = false;
    // Index 3 of HH:MM:SS:FF is the tens of minutes.
    m_cursor = 3;
    m_poz->setkursor(m_cursor);
    m_poz->setFocus(Qt::OtherFocusReason);
}

void keybd::addkey(const QString& digit) {
    const QString s = text();
    // Overwrites the single character under the cursor. With cursor 3, "01:23:45:06" and digit 9,
    // the result is "01:" + "9" + "3:45:06" = "01:93:45:06", and the cursor then moves on to 4.
    m_poz->setcaption(s.left(m_cursor) + digit + s.mid(m_cursor + 1, 11));
    inckursor();
}

// Skips the colons at 2, 5 and 8 and stops on 10, the last frame digit. For example, 4 goes to 5
// and then 6, and 10 goes to 11 and back to 10.
void keybd::inckursor() {
    ++m_cursor;
    if (m_cursor == 2 || m_cursor == 5 || m_cursor == 8)
        ++m_cursor;
    else if (m_cursor >= 11)
        m_cursor = 10;
    m_poz->setkursor(m_cursor);
}

void keybd::deckursor() {
    // Clamps at 0 before skipping a colon. So 6 goes to 5 and then 4, 3 goes to 2 and then 1, and
    // 0 stays 0.
    --m_cursor;
    if (m_cursor < 0) m_cursor = 0;
    if (m_cursor == 2 || m_cursor == 5 || m_cursor == 8) --m_cursor;
    m_poz->setkursor(m_cursor);
}

void keybd::incpoz1() {
    // The shown text goes through qvsr::inctcstr as a std::string and the result replaces it.
    m_poz->setcaption(QString::fromStdString(qvsr::inctcstr(text().toStdString())));
}

void keybd::decpoz1() {
    m_poz->setcaption(QString::fromStdString(qvsr::dectcstr(text().toStdString())));
}

void keybd::kdown(const QString& key) {
    // Only the first character is dispatched. Characters that are neither a listed code nor a
    // digit are ignored.
    if (key.isEmpty()) return;
    const char16_t code = key.at(0).unicode();
    switch (code) {
    case keyReturn:
        finish(true);
        break;
    case keyEscape:
        finish(false);
        break;
    case keyLeft:
        deckursor();
        break;
    case keyRight:
        inckursor();
        break;
    case keyUp:
        incpoz1();
        break;
    case keyDown:
        decpoz1();
        break;
    default:
        if (code >= u'0' && code <= u'9') addkey(key.left(1));
        break;
    }
}

QString keybd::keyString(int qtKey, const QString& text) {
    auto code = [](char16_t c) { return QString(QChar(c)); };
    switch (qtKey) {
    // Return and the keypad's Enter both map to code 13.
    case Qt::Key_Return:
    case Qt::Key_Enter:
        return code(keyReturn);
    case Qt::Key_Escape:
        return code(keyEscape);
    case Qt::Key_Left:
        return code(keyLeft);
    case Qt::Key_Right:
        return code(keyRight);
    case Qt::Key_Up:
        return code(keyUp);
    case Qt::Key_Down:
        return code(keyDown);
    default:
        break;
    }
    // Only printable text passes; a control character typed with a modifier must not pose as
    // one of the codes above.
    if (text.isEmpty() || text.at(0).unicode() < 32) return {};
    // The whole text is returned, but kdown reads only its first character.
    return text;
}

bool keybd::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress) {
        const auto* ke = static_cast<QKeyEvent*>(event);
        // The event is not consumed: the base filter's result lets it go on to the watched
        // control.
        kdown(keyString(ke->key(), ke->text()));
    }
    return QDialog::eventFilter(watched, event);
}

void keybd::changeEvent(QEvent* event) {
    // Each activation, including a return from another window, clears kvalid and moves the cursor
    // back to 3.
    if (event->type() == QEvent::ActivationChange && isActiveWindow()) activate();
    QDialog::changeEvent(event);
}

void keybd::keyPressEvent(QKeyEvent* event) {
    // Return and Escape were dispatched already on their way through the controls; the
    // dialog's own default handling would close the keypad a second time.
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Escape:
        // Accepting and returning keeps QDialog from acting on these keys again.
        event->accept();
        return;
    default:
        QDialog::keyPressEvent(event);
    }
}

void keybd::hideEvent(QHideEvent* event) {
    // Runs on every hide, so the place is saved whichever way the keypad closes.
    savePosition();
    QDialog::hideEvent(event);
}

void keybd::finish(bool accepted) {
    // The keypad stays open over hours the unit cannot take, so the user can mend them.
    if (accepted && !qvsr::hoursInDay(text().toStdString())) {
        dialogs::message(QStringLiteral("The timecode ") + text() +
                         QStringLiteral(" has hours above 23. Please type hours from 00 to 23."));
        return;
    }
    // kvalid is set before done ends the modal run, so showModal returns this answer.
    m_kvalid = accepted;
    done(accepted ? QDialog::Accepted : QDialog::Rejected);
}

void keybd::savePosition() {
    // Without prefs nothing is saved.
    if (!m_prefs) return;
    WidgetPlacement place(*this);
    m_prefs->putwindowpoz(place, QStringLiteral("kbd"));
}
