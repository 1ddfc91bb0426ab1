// View → Big Time Code: the time code in large digits, coloured by the watch's state.
#include "timecodelog/bigtimecodewindow.h"

#include "utils/anchors.h"
#include "watch/timecodewatcher.h"

#include <QAction>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QMenuBar>
#include <QPainter>

namespace {

QFont digitFont(int pixels) {
    QFont f = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    f.setBold(true);
    f.setPixelSize(std::max(1, pixels));
    return f;
}

} // namespace

BigTimecodeDisplay::BigTimecodeDisplay(QWidget* parent) : QWidget(parent) {
    setAutoFillBackground(false);
}

void BigTimecodeDisplay::setContent(const QString& digits, const QString& caption,
                                    const QColor& colour) {
    if (digits == m_digits && caption == m_caption && colour == m_colour) return;
    m_digits = digits;
    m_caption = caption;
    m_colour = colour;
    update();
}

// The largest size at which the digits fill at most nine tenths of the width and two thirds of
// the height.
int BigTimecodeDisplay::digitPixels() const {
    constexpr int probe = 100;
    const QFontMetrics fm(digitFont(probe));
    const double wide = fm.horizontalAdvance(QStringLiteral("88:88:88:88"));
    const double byWidth = probe * width() * 0.9 / std::max(1.0, wide);
    const double byHeight = height() * 0.66 / (static_cast<double>(fm.height()) / probe);
    return std::max(8, static_cast<int>(std::min(byWidth, byHeight)));
}

void BigTimecodeDisplay::paintEvent(QPaintEvent*) {
    QPainter g(this);
    g.fillRect(rect(), Qt::black);
    g.setRenderHint(QPainter::TextAntialiasing);
    const int px = digitPixels();
    const QFont big = digitFont(px);
    const int digitsHeight = QFontMetrics(big).height();
    QFont small = font();
    small.setPixelSize(std::max(10, px / 5));
    const int captionHeight = QFontMetrics(small).height();
    const int top = (height() - digitsHeight - captionHeight) / 2;
    g.setPen(m_colour);
    g.setFont(big);
    g.drawText(QRect(0, top, width(), digitsHeight), Qt::AlignCenter, m_digits);
    g.setFont(small);
    g.drawText(QRect(0, top + digitsHeight, width(), captionHeight), Qt::AlignCenter, m_caption);
}

BigTimecodeWindow::BigTimecodeWindow(TimecodeWatcher& watcher, QWidget* parent)
    : QWidget(parent, Qt::Window), w(watcher), m_display(new BigTimecodeDisplay(this)) {
    setWindowTitle(QStringLiteral("Big Time Code"));
    resize(640, 240);
    setMinimumSize(160, 80);
    auto* anchors = new Anchors(this);
    anchors->place(m_display, QRect(0, 0, 640, 240),
                   Anchors::Left | Anchors::Top | Anchors::Right | Anchors::Bottom);
    m_display->installEventFilter(this);
    m_display->setToolTip(QStringLiteral("Double-click or F11: full screen; Escape leaves it"));
    m_display->setContextMenuPolicy(Qt::ActionsContextMenu);
    auto* full = new QAction(QStringLiteral("Full Screen"), m_display);
    connect(full, &QAction::triggered, this, &BigTimecodeWindow::toggleFullScreen);
    m_display->addAction(full);
    timer.setInterval(refreshMs);
    connect(&timer, &QTimer::timeout, this, &BigTimecodeWindow::refresh);
    refresh();
}

BigTimecodeWindow::Look BigTimecodeWindow::look() const {
    const auto error = w.lastErrorNs();
    if (error && w.now() - *error < errorShowsNs) return Look::error;
    return w.state().running ? Look::running : Look::stopped;
}

QColor BigTimecodeWindow::colourOf(Look look) {
    switch (look) {
    case Look::running:
        return QColor(0, 230, 90);
    case Look::stopped:
        return QColor(230, 170, 0);
    case Look::error:
        return QColor(255, 50, 40);
    }
    return Qt::gray;
}

void BigTimecodeWindow::refresh() {
    const watch::LiveState s = w.state();
    const Look l = look();
    QString caption = s.running ? QStringLiteral("RUNNING") : QStringLiteral("STOPPED");
    if (s.rate) caption += QStringLiteral("  %1 fps").arg(QLatin1String(watch::rateName(*s.rate)));
    if (l == Look::error && !w.events().empty()) {
        // The last error's kind.
        for (auto it = w.events().rbegin(); it != w.events().rend(); ++it)
            if (it->isError()) {
                caption +=
                    QStringLiteral("  ") + QString::fromLatin1(watch::kindName(it->kind)).toUpper();
                break;
            }
    }
    m_display->setContent(s.position ? QString::fromStdString(s.position->text())
                                     : QStringLiteral("--:--:--:--"),
                          caption, colourOf(l));
}

void BigTimecodeWindow::toggleFullScreen() {
    const bool full = !isFullScreen();
    // The menu bar would only take room from the digits on a screen of their own.
    if (auto* bar = findChild<QMenuBar*>()) bar->setVisible(!full);
    if (full)
        showFullScreen();
    else
        showNormal();
}

void BigTimecodeWindow::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    refresh();
    timer.start();
}

void BigTimecodeWindow::hideEvent(QHideEvent* event) {
    timer.stop();
    QWidget::hideEvent(event);
}

void BigTimecodeWindow::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_F11 || (event->key() == Qt::Key_Escape && isFullScreen())) {
        toggleFullScreen();
        return;
    }
    QWidget::keyPressEvent(event);
}

bool BigTimecodeWindow::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_display && event->type() == QEvent::MouseButtonDblClick) {
        toggleFullScreen();
        return true;
    }
    return QWidget::eventFilter(watched, event);
}
