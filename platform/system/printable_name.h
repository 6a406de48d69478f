#pragma once
// Names as the programs print them.
#include <string>
#include <string_view>

namespace vx {

// `name` with every byte outside printable ASCII shown as '?', so a file or directory name
// can't carry terminal controls (or a line break) into what is printed.
std::string PrintableName(std::string_view name);

}  // namespace vx
