#pragma once
// The two options every program answers before anything else: --help and --version.
#include <optional>

namespace vx {

struct ProgramInfo {
    const char* name;  // as typed: "vxreader"
    const char* help;  // use and keys, ending in a line break
};

// When the command line is exactly `PROGRAM --help` or `PROGRAM --version`, prints the help
// text or the name and version on standard output and gives the exit status (0); otherwise
// nothing is printed and the program goes on as it would without this check.
std::optional<int> AnswerInfoOption(int argc, const char* const* argv, const ProgramInfo& info);

}  // namespace vx
