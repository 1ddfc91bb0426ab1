// The seam through which the timecode keypad is shown modally, so tests can answer it.
#pragma once

class keybd;

// Runs one modal edit on the keypad and returns once the keypad has hidden itself (OK, Return,
// Abort or Escape). The application uses the keypad's own event loop; tests install a runner
// that types keys and presses OK or Abort instead, so no test blocks.
class KeypadRunner {
public:
    virtual ~KeypadRunner() = default;
    virtual void runModal(keybd& keypad) = 0;
};
