#pragma once
// The viewer from start to end: command line, graphics mode, set-up, main loop, shutdown.

namespace vx {

class DisplayBackend;
struct ViewerContext;

// Runs the whole viewer on this backend (null: no graphics mode) and returns the exit status.
int ViewerMain(int argc, const char* const* argv, DisplayBackend* backend);

// Returns only when the command line is acceptable; else ShowUsage.
void CheckCommandLine(ViewerContext& vx, int argc, const char* const* argv);
// Prints the usage text, waits for one key and ends the program with status 0.
[[noreturn]] void ShowUsage();

}  // namespace vx
