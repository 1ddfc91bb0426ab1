// The timecode keypad: one shared modal window for typing a timecode HH:MM:SS:FF in place.
#pragma once

#include <QDialog>
#include <QString>

#include <array>

class QPushButton;
class qvkey;
class qvpoz;
class KeypadRunner;
class config;

class keybd : public QDialog {
    Q_OBJECT
public:
    // prefs keeps the keypad's place between runs under "kbd"; it may be null.
    explicit keybd(config* prefs = nullptr, QWidget* parent = nullptr);
    ~keybd() override;

    // For callers: load poz with setcaption, showModal, then read kvalid and poz's caption.
    qvpoz* poz() const { return m_poz; }
    QString text() const;
    void Clr2hours();
    // Shows the keypad modally through the installed runner; returns kvalid.
    bool showModal();
    bool kvalid() const { return m_kvalid; }
    int cursor() const { return m_cursor; }

    // A null runner returns to the keypad's own modal event loop.
    void setRunner(KeypadRunner* runner) { m_runner = runner; }

    void addkey(const QString& digit);
    void inckursor();
    void deckursor();
    void incpoz1();
    void decpoz1();
    // Keyboard dispatch by the code of the key string's first character: 13 Return, 27 Escape,
    // 28 to 31 the arrows left, right, up, down, and the digits.
    void kdown(const QString& key);

    // What the window does each time it is activated: kvalid false, cursor on the tens of
    // minutes, focus on the display.
    void activate();

    // The key codes the keyboard dispatch understands.
    static constexpr char16_t keyReturn = 13, keyEscape = 27, keyLeft = 28, keyRight = 29,
                              keyUp = 30, keyDown = 31;
    // Maps a key event to the string kdown expects; empty for keys it ignores.
    static QString keyString(int qtKey, const QString& text);

    // Controls, for the layout and for tests that press them.
    QPushButton* numk(int digit) const { return m_numk.at(digit); }
    QPushButton* BevelButton4() const { return m_reset; }
    QPushButton* BevelButton6() const { return m_left; }
    QPushButton* BevelButton7() const { return m_right; }
    QPushButton* decpoz() const { return m_decpoz; }
    QPushButton* incpoz() const { return m_incpoz; }
    qvkey* kabort() const { return m_kabort; }
    qvkey* kok() const { return m_kok; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void changeEvent(QEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void finish(bool accepted);
    void savePosition();

    config* m_prefs;
    KeypadRunner* m_runner = nullptr;
    bool m_kvalid = true;
    int m_cursor = 0;

    qvpoz* m_poz;
    QPushButton* m_left;
    QPushButton* m_right;
    QPushButton* m_decpoz;
    QPushButton* m_reset;
    QPushButton* m_incpoz;
    std::array<QPushButton*, 10> m_numk{};
    qvkey* m_kabort;
    qvkey* m_kok;
};
