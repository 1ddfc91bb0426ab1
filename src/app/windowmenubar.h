// Puts the application's menu bar at the top of a window, above the window's designed area.
#pragma once

class QMenuBar;
class QWidget;

// The window grows by the bar's height and its controls keep their designed places below the
// bar: a main window takes the bar as its own; the controls of any other window move, with
// their anchoring, into a client area under it. Returns that area (a main window's central
// widget).
QWidget* attachMenuBar(QWidget* window, QMenuBar* bar);
