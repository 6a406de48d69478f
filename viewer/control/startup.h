#pragma once
// The viewer from start to end: command line, graphics mode, set-up, main loop, shutdown.
#include <string>
#include <vector>

namespace vx {

class DisplayBackend;
struct ViewerContext;

// Runs the whole viewer on this backend (null: no graphics mode) and returns the exit status.
int ViewerMain(int argc, const char* const* argv, DisplayBackend* backend);

// Start-up steps 4 to 10, once a graphics mode is set; SelectFont ends the program on failure.
void SetUpViewer(ViewerContext& vx);
// Where the viewer finds its fonts: beside the program, and in ../share/vxreader when installed.
std::vector<std::string> ProgramDataDirectories();

// Returns only when the command line is acceptable; else ShowUsage.
void CheckCommandLine(ViewerContext& vx, int argc, const char* const* argv);
// Prints the usage text, waits for one key and ends the program with status 0.
// Exit statuses beside 0: a file, a game or a display that is not there; wrong use.
constexpr int EXIT_NOT_THERE = 1;
constexpr int EXIT_WRONG_USE = 2;

// The usage text; waits for a key and ends with `status`.
[[noreturn]] void ShowUsage(int status);

}  // namespace vx
