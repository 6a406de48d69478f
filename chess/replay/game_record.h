#pragma once
// The loaded game: move texts, note marks, promotion letters, marks and comment lines.
#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "chess/rules/legal_moves.h"

namespace vx {

// The game text format numbers its moves 1 to 100: its reader, writer and their tests keep
// to this. A fresh record has room for exactly these.
constexpr int16_t GAME_TEXT_MAX_MOVES = 100;
// A record grows as a PGN game does, up to this: far beyond real games (the longest played
// in a tournament had 269 moves), and still a bound on what a hostile file costs.
constexpr int16_t MAX_RECORD_MOVES = 1000;
constexpr int16_t MAX_COMMENT_LINES = 300;
constexpr int16_t COMMENT_WIDTH = 80;

// A text slot of N bytes: always N-1 characters, space padded, and a terminating NUL.
template <int N>
struct TextSlot {
    char text[N];
    TextSlot() { Clear(); }
    void Clear() {
        for (int i = 0; i < N - 1; ++i) text[i] = ' ';
        text[N - 1] = '\0';
    }
    char& operator[](int i) { return text[i]; }
    char operator[](int i) const { return text[i]; }
    const char* c_str() const { return text; }
    static constexpr int Width() { return N - 1; }
};

using MoveText = TextSlot<6>;
using NoteText = TextSlot<4>;
using PromotionText = TextSlot<2>;
using CommentLine = TextSlot<82>;  // 80 characters, NUL, one spare byte

struct CommentIndexEntry {
    int16_t hasComment[2] = {0, 0};
    int16_t firstLine[2] = {0, 0};
    int16_t lineCount[2] = {0, 0};
};

// Where a half-move's text began in its file (1-based); 0 when the file gave no text for it.
struct MoveSource {
    int32_t line = 0, column = 0;
    bool operator==(const MoveSource&) const = default;
};

// Every per-move table has one entry a move the record has room for (MoveSlots(), from
// GAME_TEXT_MAX_MOVES up to MAX_RECORD_MOVES); a move number of 0 ends the moves, and the
// comment index has one entry more, for the lines before the first move at 0.
struct GameRecord {
    std::vector<int16_t> moveNumbers = std::vector<int16_t>(GAME_TEXT_MAX_MOVES);
    std::vector<MoveText> whiteMoves = std::vector<MoveText>(GAME_TEXT_MAX_MOVES);
    std::vector<MoveText> blackMoves = std::vector<MoveText>(GAME_TEXT_MAX_MOVES);
    std::vector<NoteText> whiteNotes = std::vector<NoteText>(GAME_TEXT_MAX_MOVES);
    std::vector<NoteText> blackNotes = std::vector<NoteText>(GAME_TEXT_MAX_MOVES);
    std::vector<PromotionText> whitePromotions = std::vector<PromotionText>(GAME_TEXT_MAX_MOVES);
    std::vector<PromotionText> blackPromotions = std::vector<PromotionText>(GAME_TEXT_MAX_MOVES);
    // Entry 0 holds the lines before the first move, entry n those after move n; the last
    // entry also keeps the lines after the last move there is room for.
    std::vector<CommentIndexEntry> commentIndex = std::vector<CommentIndexEntry>(GAME_TEXT_MAX_MOVES + 1);
    std::vector<int16_t> moveMarks = std::vector<int16_t>(GAME_TEXT_MAX_MOVES);
    std::vector<CommentLine> commentLines;  // at most MAX_COMMENT_LINES
    // Per move number and side, so a checker can point at the text it refused.
    std::vector<std::array<MoveSource, 2>> moveSources = std::vector<std::array<MoveSource, 2>>(GAME_TEXT_MAX_MOVES);
    // A PGN half-move (2 * (number - 1) + side) the full rules refused, -1 for none: the
    // replay refuses it too, though its own check, which knows less (castling rights, a
    // piece already gone), might pass its from-to text.
    int16_t refusedHalfMove = -1;
    // Where the game starts: the normal start, or a set-up position (a PGN game's FEN, a game
    // text file's @FEN line). The tables stay indexed from move 1 (moveNumbers hold the
    // numbers shown, counted from the FEN's); with Black to move, White's slot of the first
    // move is left empty and never played.
    ChessPosition start;
    // A PGN game's half-moves as the full rules resolved them, from the first one played:
    // with fullRules the replay plays these instead of reading the from-to texts again.
    bool fullRules = false;
    std::vector<Move> resolvedMoves;

    // The number shown for the record's first move: a set-up game's FEN's (kept to four
    // digits), else 1.
    int FirstMoveNumber() const { return fullRules ? std::clamp(start.fullMoveNumber, 1, 9999) : 1; }
    // 1 when the game's first half-move is Black's.
    int16_t StartSide() const { return start.side == Color::BLACK ? BLACK_SIDE : WHITE_SIDE; }
    // The slot index 2 * (n - 1) + side of move n's half counted from the first half-move played.
    int PlayedIndex(int moveNumber, int side) const { return 2 * (moveNumber - 1) + side - StartSide(); }
};

// The twelve result words, compared with all five characters of a move slot.
constexpr const char* RESULT_WORDS[12] = {"DRAW ", "draw ", "MATE ", "mate ", "RESIG", "resig",
                                          "RES  ", "res  ", "1-0  ", "0-1  ", "0-0  ", "     "};

// Empties the record: every slot back to its initial text, no comment lines, no marks, and
// room for GAME_TEXT_MAX_MOVES moves.
void ResetGameRecord(GameRecord& game);

// How many moves the record has room for.
inline int MoveSlots(const GameRecord& game) { return static_cast<int>(game.moveNumbers.size()); }

// Whether move number n (1-based) is in the move list.
inline bool HasMove(const GameRecord& game, int n) {
    return n >= 1 && n <= MoveSlots(game) && game.moveNumbers[static_cast<size_t>(n - 1)] != 0;
}

// How many moves the list holds: the move numbers up to the first 0.
int MoveCount(const GameRecord& game);

// Gives the record room for `moves` moves (at most MAX_RECORD_MOVES), keeping what it holds;
// it never shrinks.
void GrowGameRecord(GameRecord& game, int moves);

// Whether the five characters of a move slot equal a result word exactly (case as listed).
bool IsResultWord(const MoveText& text);

}  // namespace vx

namespace vx {

// Whether the five characters, upper-cased, are one of the result words (how stepping sees them).
bool IsResultWordAnyCase(const MoveText& text);

}  // namespace vx
