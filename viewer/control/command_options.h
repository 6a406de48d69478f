#pragma once
// The viewer's options before a game file: --help, --version and --gif.
#include <optional>

namespace vx {

// When the command line starts with one of the options, carries it out (no graphics mode,
// no key read) and gives the exit status; otherwise the viewer starts as usual.
std::optional<int> RunViewerOptions(int argc, const char* const* argv);

}  // namespace vx
