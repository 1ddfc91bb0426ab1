// File → Remote Control…: the OSC remote control's settings (on or off, port, the address to
// listen on, further allowed clients, whether commands may change the unit), checked whole
// before they are applied, and what the server does meanwhile: where it listens or why it
// could not, its subscribers and the messages it dropped.
#pragma once

#include "remote/remotesettings.h"

#include <QDialog>
#include <QString>

#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QSpinBox;
class QTimer;
class QTreeWidget;

class RemoteControlDialog : public QDialog {
    Q_OBJECT
public:
    struct Subscriber {
        QString address;
        int port = 0;
        // When the subscription ends, on the clock now() reads (ms).
        qint64 endsMs = 0;
    };
    struct Dropped {
        std::uint64_t notAllowed = 0, rateLimited = 0, oversized = 0, malformed = 0, refused = 0;
    };

    explicit RemoteControlDialog(QWidget* parent = nullptr);

    // Fills the fields; a problem shown from an earlier Apply goes.
    void showSettings(const RemoteSettings& s);
    // The settings as the fields hold them, or the first problem with them in words.
    std::optional<RemoteSettings> enteredSettings(QString* problem) const;

    // The server's state: off, listening (where), or the error that kept it from listening.
    void showStopped();
    void showListening(const QString& where);
    void showFailure(const QString& error);
    void showSubscribers(const std::vector<Subscriber>& subscribers);
    void showDropped(const Dropped& d);
    // The clock the subscribers' remaining time is read on; the wall clock unless set.
    void setClock(std::function<qint64()> now) { m_now = std::move(now); }

    // The parts, for tests and the screenshots.
    QCheckBox* enabledBox() const { return m_enabled; }
    QSpinBox* portBox() const { return m_port; }
    QLineEdit* bindField() const { return m_bind; }
    QLineEdit* allowField() const { return m_allow; }
    QCheckBox* controlBox() const { return m_control; }
    QPushButton* applyButton() const { return m_apply; }
    QLabel* problemLabel() const { return m_problem; }
    QLabel* stateLabel() const { return m_state; }
    QTreeWidget* subscriberList() const { return m_subscribers; }
    QLabel* droppedLabel() const { return m_dropped; }

signals:
    // Apply with settings that passed the check.
    void applyRequested(const RemoteSettings& s);

private:
    void apply();
    void refreshRemaining();

    QCheckBox* m_enabled;
    QSpinBox* m_port;
    QLineEdit* m_bind;
    QLineEdit* m_allow;
    QCheckBox* m_control;
    QPushButton* m_apply;
    QLabel* m_problem;
    QLabel* m_state;
    QTreeWidget* m_subscribers;
    QLabel* m_dropped;
    QTimer* m_tick;
    std::vector<Subscriber> m_list;
    std::function<qint64()> m_now;
};
