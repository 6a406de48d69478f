#pragma once
// The loaded game: move texts, note marks, promotion letters, marks and comment lines.
#include <algorithm>
#include <array>
#include <cstdint>
#include <vector>

#include "chess/legal_moves.h"

namespace vx {

constexpr int16_t MAX_MOVES = 100;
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

// The comment index has an entry for move 100 too (0..100), so lines after move 100 are kept.
constexpr int16_t COMMENT_INDEX_ENTRIES = MAX_MOVES + 1;

// Where a half-move's text began in its file (1-based); 0 when the file gave no text for it.
struct MoveSource {
    int32_t line = 0, column = 0;
    bool operator==(const MoveSource&) const = default;
};

struct GameRecord {
    std::array<int16_t, MAX_MOVES> moveNumbers{};
    std::array<MoveText, MAX_MOVES> whiteMoves;
    std::array<MoveText, MAX_MOVES> blackMoves;
    std::array<NoteText, MAX_MOVES> whiteNotes;
    std::array<NoteText, MAX_MOVES> blackNotes;
    std::array<PromotionText, MAX_MOVES> whitePromotions;
    std::array<PromotionText, MAX_MOVES> blackPromotions;
    std::array<CommentIndexEntry, COMMENT_INDEX_ENTRIES> commentIndex{};
    std::array<int16_t, MAX_MOVES> moveMarks{};
    std::vector<CommentLine> commentLines;  // at most MAX_COMMENT_LINES
    // Per move number and side, so a checker can point at the text it refused.
    std::array<std::array<MoveSource, 2>, MAX_MOVES> moveSources{};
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

// Empties the record: every slot back to its initial text, no comment lines, no marks.
void ResetGameRecord(GameRecord& game);

// Whether the five characters of a move slot equal a result word exactly (case as listed).
bool IsResultWord(const MoveText& text);

}  // namespace vx

namespace vx {

// Whether the five characters, upper-cased, are one of the result words (how stepping sees them).
bool IsResultWordAnyCase(const MoveText& text);

}  // namespace vx
