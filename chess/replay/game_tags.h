#pragma once
// Tags and comments as the record shows them, for game text files and PGN alike.
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace vx {

// One header tag: a PGN tag pair, or a game text file's "@Name value" line.
struct PgnTag {
    std::string name, value;
};

// The tags a game keeps: far beyond real headers, and a hostile one costs little.
constexpr size_t MAX_KEPT_TAGS = 256;

// Text as everything written keeps it: UTF-8 (a text that is not valid UTF-8 is read as
// Latin-1 and converted), control characters as spaces. Valid UTF-8 passes unchanged, so the
// conversion happens once, however often a text is read again.
std::string Utf8Text(std::string_view s);

// [%...] command annotations removed: they are for programs, not for the reader.
std::string WithoutCommands(const std::string& comment);

// The comment lines one comment gives: [%...] commands removed, words wrapped to `width`.
std::vector<std::string> CommentLines(const std::string& comment, int width);

// The lines shown at the start: players with ratings, then event, site, date and round, then
// the result (the Result tag's, else `shownResult`, the one the moves end on), each part left
// out when missing or unknown. A game text file with tag lines shows the same lines.
std::vector<std::string> TagSummaryLines(const std::vector<PgnTag>& tags, const std::string& shownResult);

// Whether a tag value says nothing: empty, or only '?', '.', '-' and spaces.
bool IsUnknownTagValue(const std::string& value);

enum class VariantKind { STANDARD, CHESS960, OTHER };

// What a Variant tag names: standard chess (none, "Standard", "From Position", ...), Chess960
// ("Chess960", "Fischerandom", "Chess 960", any case) or another game.
VariantKind KindOfVariant(const std::string& variant);

}  // namespace vx
