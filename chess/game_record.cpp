#include "chess/game_record.h"

#include <cstring>

#include "chess/types.h"

namespace vx {

// Empties the record: every slot back to its initial text, no comment lines, no marks.
void ResetGameRecord(GameRecord& game) {
    game.moveNumbers.fill(0);
    for (auto& slot : game.whiteMoves) slot.Clear();
    for (auto& slot : game.blackMoves) slot.Clear();
    for (auto& slot : game.whiteNotes) slot.Clear();
    for (auto& slot : game.blackNotes) slot.Clear();
    for (auto& slot : game.whitePromotions) slot.Clear();
    for (auto& slot : game.blackPromotions) slot.Clear();
    game.commentIndex.fill(CommentIndexEntry{});
    game.moveMarks.fill(0);
    game.moveSources.fill({});
    game.refusedHalfMove = -1;
    game.start = ChessPosition{};
    game.fullRules = false;
    game.resolvedMoves.clear();
    // clear() keeps the capacity, and the full store is taken once, so reloads never allocate.
    game.commentLines.clear();
    game.commentLines.reserve(MAX_COMMENT_LINES);
}

// Whether the five characters of a move slot equal a result word exactly (case as listed).
bool IsResultWord(const MoveText& text) {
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
