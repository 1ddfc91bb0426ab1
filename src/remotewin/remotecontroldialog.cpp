// File → Remote Control…: settings checked whole before they apply, and the server's state.
#include "remotewin/remotecontroldialog.h"

#include "settings/remotesettingsstore.h"

#include <QCheckBox>
#include <QDateTime>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTimer>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <algorithm>

// m_now starts as the wall clock in milliseconds since the epoch; setClock can replace it, and
// refreshRemaining reads the subscribers' end times against whichever clock is set.
RemoteControlDialog::RemoteControlDialog(QWidget* parent)
    : QDialog(parent), m_now([] { return QDateTime::currentMSecsSinceEpoch(); }) {
    setWindowTitle(QStringLiteral("Remote Control"));
    setMinimumWidth(400);
    auto* outer = new QVBoxLayout(this);

    auto* settings = new QGroupBox(QStringLiteral("OSC over UDP"), this);
    auto* form = new QFormLayout(settings);
    m_enabled = new QCheckBox(QStringLiteral("Remote control on"), settings);
    form->addRow(m_enabled);
    m_port = new QSpinBox(settings);
    // The spin box cannot go below 1 or above 65535, so the cast to std::uint16_t in
    // enteredSettings always keeps the entered value.
    m_port->setRange(1, 65535);
    m_port->setValue(RemoteSettings::defaultPort);
    form->addRow(QStringLiteral("Port:"), m_port);
    m_bind = new QLineEdit(settings);
    // The placeholder is only a hint: an empty field is replaced by the default bind address in
    // enteredSettings, not by this text.
    m_bind->setPlaceholderText(QStringLiteral("127.0.0.1"));
    m_bind->setToolTip(QStringLiteral("The address of this computer to listen on: 127.0.0.1 for "
                                      "this computer alone, 0.0.0.0 for every network"));
    form->addRow(QStringLiteral("Listen on:"), m_bind);
    m_allow = new QLineEdit(settings);
    m_allow->setPlaceholderText(QStringLiteral("this computer only"));
    m_allow->setToolTip(QStringLiteral("Clients allowed besides this computer: addresses or "
                                       "ranges, separated by commas, such as 192.168.1.20, "
                                       "10.0.0.0/24"));
    form->addRow(QStringLiteral("Also allow:"), m_allow);
    m_control = new QCheckBox(QStringLiteral("Allow commands that change the unit"), settings);
    m_control->setToolTip(QStringLiteral("Off: clients may only ask and subscribe. On: they may "
                                         "also locate, press keys, set outputs, the "
                                         "configuration and the clock"));
    form->addRow(m_control);
    outer->addWidget(settings);

    m_problem = new QLabel(this);
    m_problem->setWordWrap(true);
    m_problem->setStyleSheet(QStringLiteral("QLabel { color: #a00000; }"));
    // The problem label stays hidden until an Apply fails the check; a later good Apply or
    // showSettings hides it again.
    m_problem->hide();
    outer->addWidget(m_problem);

    m_state = new QLabel(QStringLiteral("Remote control is off."), this);
    m_state->setWordWrap(true);
    outer->addWidget(m_state);

    m_subscribers = new QTreeWidget(this);
    m_subscribers->setRootIsDecorated(false);
    m_subscribers->setHeaderLabels(
        {QStringLiteral("Subscriber"), QStringLiteral("Port"), QStringLiteral("Ends in")});
    m_subscribers->header()->setSectionResizeMode(0, QHeaderView::Stretch);
    m_subscribers->setMinimumHeight(100);
    outer->addWidget(m_subscribers);
    m_dropped = new QLabel(this);
    m_dropped->setWordWrap(true);
    outer->addWidget(m_dropped);
    // Zero counts are shown straight away so the label is not blank before the server reports any
    // drops.
    showDropped({});

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Apply | QDialogButtonBox::Close, this);
    m_apply = buttons->button(QDialogButtonBox::Apply);
    connect(m_apply, &QPushButton::clicked, this, &RemoteControlDialog::apply);
    // Close only hides the dialog, so the entered fields, the subscriber list and the running
    // timer survive until it is shown again.
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::hide);
    outer->addWidget(buttons);

    // The remaining time of each subscription counts down while the dialog shows.
    m_tick = new QTimer(this);
    m_tick->setInterval(1000);
    connect(m_tick, &QTimer::timeout, this, &RemoteControlDialog::refreshRemaining);
    // The timer starts here and nothing shown stops it; each tick rewrites the "Ends in" column.
    m_tick->start();
}

void RemoteControlDialog::showSettings(const RemoteSettings& s) {
    m_enabled->setChecked(s.enabled);
    m_port->setValue(s.port);
    m_bind->setText(s.bind);
    m_allow->setText(s.allow.join(QStringLiteral(", ")));
    m_control->setChecked(s.allowControl);
    m_problem->hide();
}

std::optional<RemoteSettings> RemoteControlDialog::enteredSettings(QString* problem) const {
    RemoteSettings s;
    s.enabled = m_enabled->isChecked();
    s.port = static_cast<std::uint16_t>(m_port->value());
    s.bind = m_bind->text().trimmed();
    // An emptied field means the default bind address, so clearing it is not reported as a
    // problem.
    if (s.bind.isEmpty()) s.bind = RemoteSettings().bind;
    s.allow = remoteprefs::splitList(m_allow->text());
    s.allowControl = m_control->isChecked();
    // The whole set is checked at once and only the first problem is reported; problem may be null
    // when the caller only needs the result.
    if (const auto p = remoteprefs::problem(s)) {
        if (problem) *problem = *p;
        return std::nullopt;
    }
    return s;
}

void RemoteControlDialog::apply() {
    QString problem;
    const auto s = enteredSettings(&problem);
    // On a failed check nothing is emitted, so the running server keeps its previous settings, as
    // the appended sentence tells the user.
    if (!s) {
        m_problem->setText(problem + QStringLiteral(" Nothing was changed."));
        m_problem->show();
        return;
    }
    m_problem->hide();
    emit applyRequested(*s);
}

void RemoteControlDialog::showStopped() {
    // Clearing the style sheet removes the red that showFailure may have set.
    m_state->setStyleSheet(QString());
    m_state->setText(QStringLiteral("Remote control is off."));
}

void RemoteControlDialog::showListening(const QString& where) {
    m_state->setStyleSheet(QString());
    m_state->setText(QStringLiteral("Listening on %1.").arg(where));
}

void RemoteControlDialog::showFailure(const QString& error) {
    m_state->setStyleSheet(QStringLiteral("QLabel { color: #a00000; }"));
    m_state->setText(QStringLiteral("Remote control could not start: %1").arg(error));
}

void RemoteControlDialog::showSubscribers(const std::vector<Subscriber>& subscribers) {
    // m_list keeps the subscribers in the same order as the tree's rows, because refreshRemaining
    // matches them by index; the third column is left empty for it to fill.
    m_list = subscribers;
    m_subscribers->clear();
    for (const Subscriber& s : m_list)
        m_subscribers->addTopLevelItem(
            new QTreeWidgetItem({s.address, QString::number(s.port), QString()}));
    refreshRemaining();
}

void RemoteControlDialog::refreshRemaining() {
    const qint64 now = m_now();
    // Both counts bound the loop, so rows and entries that have fallen out of step are never
    // indexed past either end.
    for (int i = 0; i < m_subscribers->topLevelItemCount() && i < int(m_list.size()); ++i) {
        // This rounds the remaining time up to whole seconds and floors it at zero: 1500 ms left
        // gives (1500 + 999) / 1000 = 2 s, 1 ms gives 1 s, 0 ms gives 0 s, and -2000 ms gives -1,
        // which max turns into 0.
        const qint64 left = std::max<qint64>(0, (m_list[i].endsMs - now + 999) / 1000);
        m_subscribers->topLevelItem(i)->setText(2, QStringLiteral("%1 s").arg(left));
    }
}

void RemoteControlDialog::showDropped(const Dropped& d) {
    m_dropped->setText(QStringLiteral("Dropped: %1 from clients not allowed, %2 over the rate "
                                      "limit, %3 too large, %4 malformed; %5 refused.")
                           .arg(d.notAllowed)
                           .arg(d.rateLimited)
                           .arg(d.oversized)
                           .arg(d.malformed)
                           .arg(d.refused));
}
