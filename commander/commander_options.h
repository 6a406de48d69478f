#pragma once
// The commander's --help and --version.
#include <optional>

namespace vx {

// The exit status when the command line is one of the two options; else nothing happens.
std::optional<int> AnswerCommanderOptions(int argc, const char* const* argv);

}  // namespace vx
