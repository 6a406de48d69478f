#pragma once
// The text mode found at start: standard output, and one key from the terminal.

namespace vx {

// Waits for one key on the terminal without echo. When standard input is no terminal
// no key can come, and it returns at once.
void WaitForTextModeKey();

}  // namespace vx
