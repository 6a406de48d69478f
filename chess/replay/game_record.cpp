#include "chess/replay/game_record.h"

#include <bit>
#include <cstdint>
#include <cstring>
#include <iterator>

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

namespace {

// The result words (their indexes in RESULT_WORDS, one bit each) that begin with each
// character: a text is compared with those alone, and most texts begin with none.
struct ResultWordsByFirstCharacter {
    uint16_t words[256] = {};
    constexpr ResultWordsByFirstCharacter() {
        for (int i = 0; i < static_cast<int>(std::size(RESULT_WORDS)); ++i)
            words[static_cast<unsigned char>(RESULT_WORDS[i][0])] |= static_cast<uint16_t>(1U << i);
    }
};
constexpr ResultWordsByFirstCharacter RESULT_WORDS_BY_FIRST;

// Whether the five characters equal one of the result words named by the bits.
bool EqualsOneOf(const char* text, unsigned words) {
    for (; words != 0; words &= words - 1)
        if (std::memcmp(text, RESULT_WORDS[std::countr_zero(words)], 5) == 0) return true;
    return false;
}

}  // namespace

// Whether the five characters of a move slot equal a result word exactly (case as listed).
bool IsResultWord(const MoveText& text) {
    // No result word ends in a digit, and nearly every move text does.
    if (text[4] >= '0' && text[4] <= '9') return false;
    return EqualsOneOf(text.text, RESULT_WORDS_BY_FIRST.words[static_cast<unsigned char>(text[0])]);
}

}  // namespace vx

namespace vx {

// The result words are compared with the slot turned to upper case, padding included.
bool IsResultWordAnyCase(const MoveText& text) {
    // No result word ends in a digit, and nearly every move text does.
    if (text[4] >= '0' && text[4] <= '9') return false;
    const unsigned words = RESULT_WORDS_BY_FIRST.words[static_cast<unsigned char>(AsciiUpper(text[0]))];
    if (words == 0) return false;
    char upper[5];
    for (int i = 0; i < 5; ++i) upper[i] = AsciiUpper(text[i]);
    return EqualsOneOf(upper, words);
}

}  // namespace vx
