#pragma once
// One game's PGN text read into tags, main-line move tokens, their marks and comments.
// Variations are skipped with everything in them; nothing is resolved here.
#include <string>
#include <string_view>
#include <vector>

namespace vx {

struct PgnTag {
    std::string name, value;
};

struct PgnMoveToken {
    std::string san;    // as written, without the marks that follow it
    std::string notes;  // '+', '!', '?' in the order read: check and mate marks, suffixes, NAGs $1-$6
    int line = 0, column = 0;
    std::vector<std::string> comments;  // the comments that follow it, as written
};

struct PgnGame {
    std::vector<PgnTag> tags;
    std::vector<std::string> comments;  // comments before the first move
    std::vector<PgnMoveToken> moves;
    std::string termination;            // 1-0, 0-1, 1/2-1/2, * or empty when missing
};

// Reads the text of one game; line and column say where the text starts in its file.
void ParsePgnGame(std::string_view text, int line, int column, PgnGame& game);

// The value of a tag, empty when the game has none.
std::string TagValue(const PgnGame& game, std::string_view name);

}  // namespace vx
