// Fonts and the rectangle primitives shared by the drawn controls.
#pragma once

#include <QColor>
#include <QFont>
#include <QString>

class QPainter;

namespace controlpaint {

// The font for a control's font name: "tahoma" falls back to a sans-serif that exists (DejaVu
// Sans on Linux), "System" is the platform's default user-interface font. A size of 0 or less
// keeps that font's default size; any other size is in pixels, so text lines up with the
// controls' integer layout arithmetic on every screen.
QFont font(const QString& name, int size, bool bold, bool underline, bool italic);
// The family a font name resolves to.
QString family(const QString& name);

// The rectangles below cover exactly the pixels x .. x + w - 1 and y .. y + h - 1, and a
// rounded corner's arc is given by its full width and height (a diameter), as the drawings of
// the controls are specified. An arc of 0 gives square corners.
void fillRect(QPainter& p, int x, int y, int w, int h, const QColor& c);
void strokeRect(QPainter& p, int x, int y, int w, int h, const QColor& c);
void fillRoundRect(QPainter& p, int x, int y, int w, int h, int arcW, int arcH, const QColor& c);
// penWidth pixels wide, drawn inside the rectangle.
void strokeRoundRect(QPainter& p, int x, int y, int w, int h, int arcW, int arcH, const QColor& c,
                     int penWidth = 1);

// String width in the painter's current font, truncated to an integer.
int stringWidth(const QPainter& p, const QString& s);

} // namespace controlpaint
