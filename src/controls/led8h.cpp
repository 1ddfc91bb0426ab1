// led8h: one byte shown as eight numbered lamps in a group box titled with its hex value.
#include "controls/led8h.h"

#include "controls/qvpoz.h"
#include "utils/bytebuffer.h"

#include <QEvent>
#include <QGroupBox>
#include <QResizeEvent>

namespace {
// The lamps' text size is derived from this height when each lamp is opened in the constructor.
constexpr int lampLayoutHeight = 21;
}

// Eight 32-pixel lamps are placed 34 pixels apart from x = 5, and each lamp's press calls
// bit_action with its own index.
led8h::led8h(QWidget* parent) : QWidget(parent) {
    m_gb = new QGroupBox(this);
    for (int i = 0; i < 8; ++i) {
        auto* lamp = new qvpoz(m_gb);
        lamp->setGeometry(5 + i * 34, 22, 32, lampLayoutHeight);
        lamp->setLitColor(QColor(128, 255, 128));
        lamp->setTextFont(QStringLiteral("System"));
        lamp->setBold(true);
        lamp->setcaption(QString::number(i + 1));
        // The lamps' text size comes from their layout height once; the strip's layout later
        // resizes them without changing it.
        lamp->open();
        connect(lamp, &qvpoz::action, this, [this, i] { bit_action(i); });
        m_bits[static_cast<std::size_t>(i)] = lamp;
    }
    // Only a starting size; open lays the lamps out again for whatever width the holder sets
    // before the first polish.
    resize(284, 59);
}

qvpoz* led8h::bit(int i) const {
    if (i < 0 || i > 7) throw OutOfBounds("lamp " + std::to_string(i) + " outside 0..7");
    return m_bits[static_cast<std::size_t>(i)];
}

led8h::Layout led8h::layoutFor(int width) {
    Layout l;
    // Width 284 gives c = 257 / 8.0 = 32.1, truncated to 32, lamps at x = 5, 39, 73 and so on, and
    // a strip of 279 by 59; widths too small give c = 0.
    l.c = qMax(0, static_cast<int>((width - 27) / 8.0));
    for (int i = 0; i < 8; ++i)
        l.lamps[static_cast<std::size_t>(i)] = QRect(i * (l.c + 2) + 5, 22, l.c, l.c);
    l.size = QSize(8 * l.c + 23, l.c + 27);
    return l;
}

void led8h::open() {
    // The layout runs once, so later resizes leave the lamps where open put them.
    if (m_opened) return;
    m_opened = true;
    const Layout l = layoutFor(width());
    for (int i = 0; i < 8; ++i)
        m_bits[static_cast<std::size_t>(i)]->setGeometry(l.lamps[static_cast<std::size_t>(i)]);
    resize(l.size);
    m_gb->setGeometry(0, 0, l.size.width(), l.size.height());
}

bool led8h::event(QEvent* e) {
    if (e->type() == QEvent::Polish) open();
    return QWidget::event(e);
}

void led8h::resizeEvent(QResizeEvent* e) {
    // The group box follows every size change of the strip.
    m_gb->setGeometry(0, 0, e->size().width(), e->size().height());
    QWidget::resizeEvent(e);
}

void led8h::bit_action(int k) {
    // Display-only strips ignore presses entirely.
    if (!m_mousenab) return;
    qvpoz* lamp = bit(k);
    lamp->setlit(!lamp->lit());
    int v = 0;
    // The byte is rebuilt from all lit lamps; display then relights the same lamps, retitles and
    // raises action.
    for (int i = 0; i < 8; ++i)
        if (m_bits[static_cast<std::size_t>(i)]->lit()) v |= 1 << i;
    display(static_cast<std::uint8_t>(v));
}

void led8h::display(std::uint8_t v) {
    for (int i = 0; i < 8; ++i)
        m_bits[static_cast<std::size_t>(i)]->setlit(((v >> i) & 1) != 0);
    // The hex value is uppercase and unpadded: 10 shows as "A".
    m_gb->setTitle(m_caption + QString::number(v, 16).toUpper());
    m_databyte = v;
    emit action(v);
}

void led8h::setcaption(const QString& s) {
    m_caption = s + QStringLiteral(" = $");
    // Changing the caption also resets the value to 0 and raises action(0).
    display(0);
}

bool led8h::testout() {
    // Doubling modulo 128 walks 1, 2, 4 up to 64, and then 128 % 128 gives 0.
    m_databyte = m_databyte == 0 ? 1 : static_cast<std::uint8_t>((m_databyte * 2) % 128);
    display(m_databyte);
    return m_databyte == 0;
}

void led8h::Hidebit(int i) {
    bit(i)->hide();
}
