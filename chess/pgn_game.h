#pragma once
// One game's PGN text read into tags, main-line move tokens, their marks and comments, with
// bounds: a game keeps what the record can show, however long its text.
#include <string>
#include <string_view>
#include <vector>

#include "chess/game_record.h"
#include "chess/pgn_lexer.h"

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
    int line = 0, column = 0;  // where the game begins
    std::vector<PgnTag> tags;
    std::vector<std::string> comments;  // comments before the first move
    std::vector<PgnMoveToken> moves;    // the main line's first moves (MAX_KEPT_MOVES at most)
    std::string termination;            // 1-0, 0-1, 1/2-1/2, * or empty when missing
    int resultTagLine = 0, resultTagColumn = 0;  // where the Result tag stands
    bool nullMove = false;              // the main line had a null move (--, Z0): moves end before it
    int nullMoveLine = 0, nullMoveColumn = 0;
    // What made the rest of the game unreadable (unclosed variation, binary data), and where.
    std::string problem;
    int problemLine = 0, problemColumn = 0;
};

// One more than the record's half-moves, so a longer game is known to be longer.
constexpr size_t MAX_KEPT_MOVES = 2 * static_cast<size_t>(MAX_RECORD_MOVES) + 1;
constexpr size_t MAX_KEPT_TAGS = 256;
constexpr size_t MAX_KEPT_COMMENT_BYTES = 1 << 16;

// The visitor that fills a PgnGame as the reader reads one game.
class PgnGameCollector : public PgnVisitor {
public:
    explicit PgnGameCollector(PgnGame& game) : game_(game) {}
    void BeginGame(const PgnPlace& at) override;
    void Tag(std::string_view name, std::string_view value, const PgnPlace& at) override;
    void San(std::string_view text, const PgnPlace& at) override;
    void Nag(int nag) override;
    void Comment(std::string_view text) override;
    void Outcome(std::string_view result) override;
    void Problem(const PgnPlace& at, std::string_view message) override;

private:
    PgnGame& game_;
    bool ended_ = false;  // the moves shown have ended (a null move, or too many kept)
    size_t commentBytes_ = 0;
};

// Reads the text of one game; line and column say where the text starts in its file.
void ParsePgnGame(std::string_view text, int line, int column, PgnGame& game);

// The value of a tag, empty when the game has none.
std::string TagValue(const PgnGame& game, std::string_view name);

}  // namespace vx
