// led8h: one byte shown as eight numbered lamps in a group box titled with its hex value.
#pragma once

#include <QRect>
#include <QSize>
#include <QString>
#include <QWidget>

#include <array>
#include <cstdint>

class QGroupBox;
class qvpoz;

class led8h : public QWidget {
    Q_OBJECT
public:
    explicit led8h(QWidget* parent = nullptr);

    QGroupBox* gb() const { return m_gb; }
    // Lamp i (0 to 7) shows the bit of value 2 to the power i. Throws OutOfBounds outside 0..7.
    qvpoz* bit(int i) const;

    QString caption() const { return m_caption; }
    std::uint8_t databyte() const { return m_databyte; }
    bool mousenab() const { return m_mousenab; }
    // False makes the strip display-only: clicks on lamps change nothing.
    void setMousenab(bool b) { m_mousenab = b; }

    // The open handling: lays the lamps out for the width the holder gave the strip, then
    // sizes the strip around them. Runs once, by itself when the strip is first polished.
    void open();
    bool isOpened() const { return m_opened; }

    // A lamp was pressed: flips it (unless display-only) and shows the byte the lit lamps make.
    void bit_action(int k);
    // Lights the lamps for v, titles the group caption + v in hex, keeps v, raises action(v).
    void display(std::uint8_t v);
    // Title prefix becomes s + " = $"; then display(0).
    void setcaption(const QString& s);
    // Steps one lit bit: 0 -> 1 -> 2 -> ... -> 64 -> 0. True when the step reached 0.
    bool testout();
    // Hides lamp i (it keeps its state and still counts). Throws OutOfBounds outside 0..7.
    void Hidebit(int i);

    struct Layout {
        int c = 0;                  // lamp width and height
        std::array<QRect, 8> lamps; // lamp geometry inside the strip
        QSize size;                 // the strip's own size
    };
    static Layout layoutFor(int width);

signals:
    void action(std::uint8_t v);

protected:
    bool event(QEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;

private:
    QGroupBox* m_gb = nullptr;
    std::array<qvpoz*, 8> m_bits{};
    QString m_caption;
    std::uint8_t m_databyte = 0;
    bool m_mousenab = true;
    bool m_opened = false;
};
