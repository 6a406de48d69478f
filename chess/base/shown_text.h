#pragma once
// Text from files and names as the programs print it in reports and messages.
#include <cstddef>
#include <string>
#include <string_view>

namespace vx {

// The longest stretch of a file's text a message quotes; longer ones are cut, ending in "…".
constexpr size_t QUOTED_TOKEN_LENGTH = 40;

// `text` with every byte outside printable ASCII shown as '?', so nothing from a file or a
// name can carry terminal controls (or a line break) into what is printed.
std::string PrintableText(std::string_view text);

// The same, cut to QUOTED_TOKEN_LENGTH characters and "…" when longer: a message quoting a
// token of a hostile file stays one short line.
std::string QuotedToken(std::string_view text);

}  // namespace vx
