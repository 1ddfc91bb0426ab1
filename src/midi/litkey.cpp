// Look and state of the port keys.
#include "litkey.h"

// setLit(false) applies the unlit style here: the style sheet is still empty, so setLit's early
// return does not apply.
LitKey::LitKey(QWidget* parent) : QPushButton(parent) {
    QFont f = font();
    f.setBold(true);
    f.setPointSize(14);
    setFont(f);
    setLit(false);
}

// Returns early only when the state is unchanged and a style has already been set. The lit
// background equals litColour().
void LitKey::setLit(bool on) {
    if (on == isLit && !styleSheet().isEmpty()) return;
    isLit = on;
    setStyleSheet(on ? QStringLiteral("QPushButton { background: rgb(128,255,128); border: 1px "
                                      "solid black; border-radius: 6px; }")
                     : QStringLiteral("QPushButton { border: 1px solid black; border-radius: 6px; }"));
}
