#include "chess/replay/game_record.h"

#include <cstring>

#include "chess/base/types.h"

namespace vx {

// Empties the record: every slot back to its initial text, no comment lines, no marks.
void ResetGameRecord(GameRecord& game) {
    // assign() keeps the capacity a longer game took, so reloads seldom allocate.
    const auto slots = static_cast<size_t>(GAME_TEXT_MAX_MOVES);
    game.moveNumbers.assign(slots, 0);
    game.whiteMoves.assign(slots, MoveText{});
    game.blackMoves.assign(slots, MoveText{});
    game.whiteNotes.assign(slots, NoteText{});
    game.blackNotes.assign(slots, NoteText{});
    game.whitePromotions.assign(slots, PromotionText{});
    game.blackPromotions.assign(slots, PromotionText{});
    game.commentIndex.assign(slots + 1, CommentIndexEntry{});
    game.moveMarks.assign(slots, 0);
    game.moveSources.assign(slots, {});
    game.refusedHalfMove = -1;
    game.start = ChessPosition{};
    game.fullRules = false;
    game.resolvedMoves.clear();
    // clear() keeps the capacity, and the full store is taken once, so reloads never allocate.
    game.commentLines.clear();
    game.commentLines.reserve(MAX_COMMENT_LINES);
}

int MoveCount(const GameRecord& game) {
    int n = 0;
    while (n < MoveSlots(game) && game.moveNumbers[static_cast<size_t>(n)] != 0) ++n;
    return n;
}

void GrowGameRecord(GameRecord& game, int moves) {
    if (moves > MAX_RECORD_MOVES) moves = MAX_RECORD_MOVES;
    if (moves <= MoveSlots(game)) return;
    const auto slots = static_cast<size_t>(moves);
    game.moveNumbers.resize(slots, 0);
    game.whiteMoves.resize(slots);
    game.blackMoves.resize(slots);
    game.whiteNotes.resize(slots);
    game.blackNotes.resize(slots);
    game.whitePromotions.resize(slots);
    game.blackPromotions.resize(slots);
    game.commentIndex.resize(slots + 1);
    game.moveMarks.resize(slots, 0);
    game.moveSources.resize(slots);
}

// Whether the five characters of a move slot equal a result word exactly (case as listed).
bool IsResultWord(const MoveText& text) {
    // No result word ends in a digit, and nearly every move text does.
    if (text[4] >= '0' && text[4] <= '9') return false;
    for (const char* word : RESULT_WORDS) {
        if (std::memcmp(text.text, word, 5) == 0) return true;
    }
    return false;
}

}  // namespace vx

namespace vx {

// The result words are compared with the slot turned to upper case, padding included.
bool IsResultWordAnyCase(const MoveText& text) {
    // No result word ends in a digit, and nearly every move text does.
    if (text[4] >= '0' && text[4] <= '9') return false;
    char upper[5];
    for (int i = 0; i < 5; ++i) upper[i] = AsciiUpper(text[i]);
    for (const char* word : RESULT_WORDS)
        if (std::memcmp(upper, word, sizeof upper) == 0) return true;
    return false;
}

}  // namespace vx
