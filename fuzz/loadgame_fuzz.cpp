// Any bytes as a game file: the reader and the conversion must stay inside the record, and
// stepping the game to its end and back must stay inside the position.
#include <cstddef>
#include <cstdint>
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <span>

#include "chess/replay/notation.h"
#include "chess/replay/play.h"
#include "chess/replay/reader.h"

namespace {

template <int N>
void CheckSlot(const vx::TextSlot<N>& slot) {
    if (slot.text[N - 1] != '\0') std::abort();
}

// Steps to the end and back: the sanitizers watch every table index on the way, the position
// record stays sound at every step, and taking back every half-move played must give the
// start position again.
void ReplayForwardAndBack(const vx::GameRecord& game) {
    vx::PositionState p;
    vx::ResetPositionState(p, game);  // a header line may set a position up
    for (int guard = 0; guard <= 2 * vx::GAME_TEXT_MAX_MOVES && p.gameEnded() == 0; ++guard) {
        if (vx::StepForward(p, game).outcome == vx::StepOutcome::NOTHING) break;
        if (!p.Invariant().empty()) std::abort();
    }
    for (int guard = 0; guard <= 2 * vx::GAME_TEXT_MAX_MOVES && p.halfMoveSide() != -1; ++guard) {
        vx::StepBack(p, game);
        if (!p.Invariant().empty()) std::abort();
    }
    if (p.halfMoveSide() != -1) std::abort();
    if (p.board() != game.start.board) std::abort();
}

// The same bytes coming in blocks cut anywhere (as a file is read) must give the same record.
void CheckBlocksReadAlike(const vx::GameRecord& whole, std::span<const char> bytes) {
    static vx::GameRecord game;
    vx::ResetGameRecord(game);
    vx::ReadingState reading;
    vx::BeginReading(reading, game);
    const size_t cut = bytes.empty() ? 0 : static_cast<unsigned char>(bytes[0]) % (bytes.size() + 1);
    vx::ReadBytes(reading, bytes.subspan(0, cut));
    for (size_t at = cut; at < bytes.size(); at += 3) vx::ReadBytes(reading, bytes.subspan(at, std::min<size_t>(3, bytes.size() - at)));
    vx::EndReading(reading);
    vx::FinishReading(reading);
    const auto same = [](const auto& a, const auto& b) {
        return a.size() == b.size() && std::memcmp(a.data(), b.data(), a.size() * sizeof a[0]) == 0;
    };
    const auto sameLine = [](const vx::CommentLine& a, const vx::CommentLine& b) { return std::memcmp(&a, &b, sizeof a) == 0; };
    if (!same(game.moveNumbers, whole.moveNumbers) || !same(game.whiteMoves, whole.whiteMoves) ||
        !same(game.blackMoves, whole.blackMoves) || !same(game.whiteNotes, whole.whiteNotes) ||
        !same(game.blackNotes, whole.blackNotes) || !same(game.whitePromotions, whole.whitePromotions) ||
        !same(game.blackPromotions, whole.blackPromotions) || !same(game.commentIndex, whole.commentIndex) ||
        game.moveSources != whole.moveSources || game.commentLines.size() != whole.commentLines.size())
        std::abort();
    for (size_t i = 0; i < game.commentLines.size(); ++i)
        if (!sameLine(game.commentLines[i], whole.commentLines[i])) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static vx::GameRecord game;  // reused like the viewer's one record, to exercise reloads
    vx::LoadGameFromBytes(game, std::span<const char>(reinterpret_cast<const char*>(data), size));
    if (vx::MoveSlots(game) != vx::GAME_TEXT_MAX_MOVES) std::abort();
    // Numbered from 1, or from a set-up position's move number.
    const int first = game.FirstMoveNumber();
    for (size_t k = 0; k < game.moveNumbers.size(); ++k) {
        if (game.moveNumbers[k] != 0 && game.moveNumbers[k] != first + static_cast<int>(k)) std::abort();
        CheckSlot(game.whiteMoves[k]);
        CheckSlot(game.blackMoves[k]);
        CheckSlot(game.whiteNotes[k]);
        CheckSlot(game.blackNotes[k]);
    }
    if (game.commentLines.size() > static_cast<size_t>(vx::MAX_COMMENT_LINES)) std::abort();
    for (const auto& line : game.commentLines) {
        if (line.text[vx::COMMENT_WIDTH] != '\0') std::abort();
    }
    for (const auto& entry : game.commentIndex) {
        for (int side = 0; side < 2; ++side) {
            if (entry.hasComment[side] == 0) continue;
            if (entry.firstLine[side] + entry.lineCount[side] > static_cast<int>(game.commentLines.size())) std::abort();
        }
    }
    CheckBlocksReadAlike(game, std::span<const char>(reinterpret_cast<const char*>(data), size));
    ReplayForwardAndBack(game);
    return 0;
}
