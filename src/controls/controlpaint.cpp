// Fonts and the rectangle primitives shared by the drawn controls.
#include "controls/controlpaint.h"

#include <QFontDatabase>
#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>

namespace controlpaint {

// An empty name or "System" gives the platform's general font; an installed family is used as
// named; "tahoma" tries the fallback list; any other name also gives the general font.
QString family(const QString& name) {
    if (name.compare(QLatin1String("System"), Qt::CaseInsensitive) == 0 || name.isEmpty())
        return QFontDatabase::systemFont(QFontDatabase::GeneralFont).family();
    if (QFontDatabase::hasFamily(name)) return name;
    if (name.compare(QLatin1String("tahoma"), Qt::CaseInsensitive) == 0) {
        // The first installed family in this order wins.
        for (const char* f : {"Tahoma", "DejaVu Sans", "Verdana", "Arial", "Helvetica"})
            if (QFontDatabase::hasFamily(QLatin1String(f))) return QLatin1String(f);
    }
    return QFontDatabase::systemFont(QFontDatabase::GeneralFont).family();
}

QFont font(const QString& name, int size, bool bold, bool underline, bool italic) {
    // Starting from the system font keeps every property not set below at the platform default.
    QFont f = QFontDatabase::systemFont(QFontDatabase::GeneralFont);
    f.setFamily(family(name));
    f.setStyleHint(QFont::SansSerif);
    if (size > 0) f.setPixelSize(size);
    f.setBold(bold);
    f.setUnderline(underline);
    f.setItalic(italic);
    return f;
}

void fillRect(QPainter& p, int x, int y, int w, int h, const QColor& c) {
    // A zero or negative width or height draws nothing.
    if (w <= 0 || h <= 0) return;
    p.fillRect(QRect(x, y, w, h), c);
}

void strokeRect(QPainter& p, int x, int y, int w, int h, const QColor& c) {
    if (w <= 0 || h <= 0) return;
    // Saving and restoring keeps the pen, brush and render hint from reaching the caller's
    // painter.
    p.save();
    p.setPen(QPen(c, 1));
    p.setBrush(Qt::NoBrush);
    p.setRenderHint(QPainter::Antialiasing, false);
    // An aliased one-pixel outline of QRect(x, y, w - 1, h - 1) covers x .. x + w - 1.
    p.drawRect(QRect(x, y, w - 1, h - 1));
    p.restore();
}

void fillRoundRect(QPainter& p, int x, int y, int w, int h, int arcW, int arcH, const QColor& c) {
    if (w <= 0 || h <= 0) return;
    // A zero or negative arc in either direction gives square corners.
    if (arcW <= 0 || arcH <= 0) return fillRect(p, x, y, w, h, c);
    QPainterPath path;
    // The arc is a diameter and Qt takes a radius, so an arc of 6 gives a corner radius of 3.
    path.addRoundedRect(QRectF(x, y, w, h), arcW / 2.0, arcH / 2.0);
    p.save();
    p.setRenderHint(QPainter::Antialiasing, true);
    p.fillPath(path, c);
    p.restore();
}

void strokeRoundRect(QPainter& p, int x, int y, int w, int h, int arcW, int arcH, const QColor& c,
                     int penWidth) {
    if (w <= 0 || h <= 0 || penWidth <= 0) return;
    if (arcW <= 0 || arcH <= 0) {
        // Square corners with a wide pen are drawn as nested one-pixel outlines, each one pixel
        // further in, stopping before they would cross: w = h = 5 with penWidth 4 draws three
        // rings, the last 1 by 1.
        for (int i = 0; i < penWidth && 2 * i < w && 2 * i < h; ++i)
            strokeRect(p, x + i, y + i, w - 2 * i, h - 2 * i, c);
        return;
    }
    // The pen is centred on the path, so the path runs half a pen inside the rectangle.
    const qreal half = penWidth / 2.0;
    p.save();
    p.setRenderHint(QPainter::Antialiasing, true);
    p.setPen(QPen(c, penWidth));
    p.setBrush(Qt::NoBrush);
    // The radii shrink by half a pen, never below 0, so the stroke's outer edge follows the
    // requested arc: penWidth 2 and arc 6 give a path inset by 1 with radius 2.
    p.drawRoundedRect(QRectF(x + half, y + half, w - penWidth, h - penWidth),
                      qMax<qreal>(0, arcW / 2.0 - half), qMax<qreal>(0, arcH / 2.0 - half));
    p.restore();
}

int stringWidth(const QPainter& p, const QString& s) {
    // The advance is measured in fractional pixels and then truncated toward zero.
    return static_cast<int>(QFontMetricsF(p.font()).horizontalAdvance(s));
}

} // namespace controlpaint
