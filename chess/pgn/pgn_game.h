#pragma once
// One game's PGN text read into tags, main-line move tokens, their marks and comments, with
// bounds: a game keeps what the record can show, however long its text. A reader that asks
// for them also gets the variations, nested as written, within their own bounds.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "chess/replay/game_record.h"
#include "chess/replay/game_tags.h"
#include "chess/pgn/pgn_lexer.h"

namespace vx {

struct PgnVariation;

struct PgnMoveToken {
    std::string san;    // as written, without the marks that follow it
    std::string notes;  // '+', '!', '?' in the order read: check and mate marks, suffixes, NAGs $1-$6
    int line = 0, column = 0;
    std::vector<std::string> comments;  // the comments that follow it, as written
    // The lines played instead of this move, in the order written (kept only when asked for).
    std::vector<PgnVariation> variations;
    bool variationsCut = false;  // more were written than the bounds keep
};

// A line played instead of a move: the comments before its first move, then its moves, each
// with its own comments and the variations nested in it.
struct PgnVariation {
    std::vector<std::string> comments;
    std::vector<PgnMoveToken> moves;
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
    bool variationsCut = false;  // some variation was left out: nested too deep, or too many
};

// One more than the record's half-moves, so a longer game is known to be longer.
constexpr size_t MAX_KEPT_MOVES = 2 * static_cast<size_t>(MAX_RECORD_MOVES) + 1;
constexpr size_t MAX_KEPT_COMMENT_BYTES = 1 << 16;
// Variations nest at most this deep and hold at most this many half-moves a game in all:
// far beyond annotated games, and a hostile file costs a few MB at most.
constexpr size_t MAX_VARIATION_DEPTH = 16;
constexpr size_t MAX_KEPT_VARIATION_MOVES = 20000;

enum class PgnVariations : uint8_t { SKIP, KEEP };

// The visitor that fills a PgnGame as the reader reads one game.
class PgnGameCollector : public PgnVisitor {
public:
    explicit PgnGameCollector(PgnGame& game, PgnVariations variations = PgnVariations::SKIP)
        : game_(game), keepVariations_(variations == PgnVariations::KEEP) {}
    void BeginGame(const PgnPlace& at) override;
    void Tag(std::string_view name, std::string_view value, const PgnPlace& at) override;
    void San(std::string_view text, const PgnPlace& at) override;
    void Nag(int nag) override;
    void Comment(std::string_view text) override;
    PgnSkip BeginVariation() override;
    void EndVariation() override;
    void Outcome(std::string_view result) override;
    void Problem(const PgnPlace& at, std::string_view message) override;

private:
    // A variation being read: its moves stop at a null move, as the main line's do.
    struct OpenVariation {
        PgnVariation* variation;
        bool ended;
    };
    std::vector<PgnMoveToken>& CurrentMoves();
    void AddMove(std::vector<PgnMoveToken>& moves, std::string_view text, const PgnPlace& at);

    PgnGame& game_;
    bool keepVariations_;
    bool ended_ = false;  // the moves shown have ended (a null move, or too many kept)
    size_t commentBytes_ = 0;
    size_t variationMoves_ = 0;
    // The variations open, innermost last. Each lives in the last move of the line around it,
    // which gets no new move while it is open, so the pointers stay good.
    std::vector<OpenVariation> open_;
};

// The line a variation makes: the moves of `line` before half-move `ply` (0-based), then the
// moves of its variation number `k`; tags and the comments before the first move as in `line`,
// no result. Empty moves when `line` has no such variation.
PgnGame VariationLine(const PgnGame& line, size_t ply, size_t k);

// Reads the text of one game; line and column say where the text starts in its file.
void ParsePgnGame(std::string_view text, int line, int column, PgnGame& game);

// The value of a tag, empty when the game has none.
std::string TagValue(const PgnGame& game, std::string_view name);

}  // namespace vx
