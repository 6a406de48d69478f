#pragma once
// Filling the game record from a PGN game: its start (a FEN's set-up position, Chess960
// castling), moves resolved with the full rules (kept for the replay, and as from-to texts
// for the panel), marks into note marks, comments and a tag summary into comment lines.
#include <cstdint>
#include <string>
#include <vector>

#include "chess/pgn/pgn_file.h"
#include "chess/pgn/pgn_game.h"
#include "chess/replay/game_tags.h"
#include "chess/rules/legal_moves.h"
#include "chess/replay/game_record.h"

namespace vx {

// Where a half-move's text stands in the PGN file (1-based).
struct PgnMoveSource {
    int line = 0, column = 0;
};

struct PgnLoadResult {
    bool found = false;      // the file has game n
    bool setUp = false;      // the game starts from a set-up position (a FEN other than the start)
    bool chess960 = false;   // castling by the Chess960 rules (its Variant tag, or its FEN's castling field)
    // Why the game is not shown, empty when it is: a variant other than standard chess and
    // Chess960 ("variant Atomic: not shown"), a FEN that can't be read. No moves are loaded.
    std::string notShown;
    bool truncated = false;  // longer than the moves asked for: cut, with a last comment line saying so
    bool failed = false;     // a move did not resolve: the record's moves end with its text
    // The move that did not resolve: its number, side (0 White, 1 Black), text and what is wrong.
    int errorMoveNumber = 0, errorSide = 0, errorLine = 0, errorColumn = 0;
    std::string errorText, errorMessage;
    // What made the rest of the game unreadable (unclosed variation, binary data), and where;
    // the moves before it are loaded.
    std::string readProblem;
    // The Result tag when it says otherwise than the movetext's result, and where it stands.
    std::string resultTagDisagrees;
    int resultTagLine = 0, resultTagColumn = 0;
    int readProblemLine = 0, readProblemColumn = 0;
    std::vector<PgnTag> tags;
    std::vector<Move> moves;                // the resolved half-moves in the record, in order
    std::vector<PgnMoveSource> sources;     // per record half-move (index 2*(n-1)+side), the failed one too
    ChessPosition finalPosition;            // after the last resolved half-move
    // Asked for: what a comment area that scrolls shows at each position (0 the start, k after
    // the k-th half-move resolved): the comments, then the variations replacing the next
    // half-move as VariationText writes them, each from a line of its own; wrapped to
    // SCROLLED_COMMENT_WIDTH when more than three lines.
    std::vector<std::vector<std::string>> shownComments;
};

// The message a viewer or checker shows for a game it can't show or replay fully, e.g.
// "12w Nf3: illegal move", "variant Atomic: not shown"; empty when all went well.
std::string PgnProblem(const PgnLoadResult& result);

// NO_LINES fills no comment lines and copies no tags into the result: for a checker that
// prints neither, and would only pay for wrapping every comment of a large collection.
enum class PgnShownComments : uint8_t { NONE, WITH_VARIATIONS, NO_LINES };

// Fills the record from a parsed game (the record is emptied first), its first `maxMoves`
// moves at most (MAX_RECORD_MOVES at most; GAME_TEXT_MAX_MOVES for what a game text file
// can hold); a longer game is cut there with the line "The game goes on after move N.".
// WITH_VARIATIONS also fills the result's shownComments.
void FillGameRecord(const PgnGame& game, GameRecord& record, PgnLoadResult& result,
                    int maxMoves = MAX_RECORD_MOVES, PgnShownComments view = PgnShownComments::NONE);

// Reads, resolves and fills game n (1-based) of the file, as FillGameRecord does; false when
// there is no game n.
bool LoadPgnGame(PgnFile& file, int n, GameRecord& record, PgnLoadResult& result, int maxMoves = MAX_RECORD_MOVES);

// Where a comment area scrolls, its long comments leave three cells for the mark that more follows.
constexpr int SCROLLED_COMMENT_WIDTH = COMMENT_WIDTH - 3;

// The same for a viewer: variations kept in `game`, and the lines a comment area that scrolls
// shows in the result's shownComments.
bool LoadPgnGameWithVariations(PgnFile& file, int n, GameRecord& record, PgnLoadResult& result, PgnGame& game);

// A variation as the export format writes it, from the position before its first half-move
// (number `ply`, 0-based): "(12...Nc6 13.d4 exd4 {the usual line} (13...Nxd4))".
std::string VariationText(const ChessPosition& before, const PgnVariation& variation, size_t ply);

// Reads the game's start from its FEN and Variant tags into `start`; the reason it can't be
// shown when it can't (empty when it can).
std::string ReadGameStart(const PgnGame& game, ChessPosition& start, bool& setUp);


}  // namespace vx
