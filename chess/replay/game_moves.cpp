/*
 * Replays a game record into moves and positions, then derives from them what is shown beside the
 * board. PlayRecordMoves takes moves resolved earlier, or matches each from-to text against the
 * legal moves of the latest position. Either way a move and its resulting position are appended
 * together, so positions stays one entry longer than moves. PlayedSan depends on that pairing,
 * while CheckedKingSquare needs just a position.
 */
#include "chess/replay/game_moves.h"

#include "chess/base/position.h"
#include "chess/rules/san.h"

namespace vx {

namespace {

// The legal move whose squares (and promotion letter) the from-to text names; nullptr if none.
const Move* MatchingMove(const MoveList& list, const MoveText& text, char promotion) {
    Square from{-1, -1}, to{-1, -1};
    // A text such as "e2-e4" has its squares at characters 0-1 and 3-4; the separator at 2 is
    // ignored.
    if (!LookUpSquare(text[0], text[1], from.col, from.row) || !LookUpSquare(text[3], text[4], to.col, to.row))
        return nullptr;
    for (int m = 0; m < list.count; ++m) {
        const Move& c = list.moves[m];
        if (c.from != from || c.to != to) continue;
        // Promotions of one pawn share both squares, so the letter picks among them; for other
        // moves it is ignored.
        if (c.promotion != PieceType::NONE && c.promotion != PromotionKind(promotion)) continue;
        return &c;
    }
    return nullptr;
}

}  // namespace

PlayedGame PlayRecordMoves(const GameRecord& record) {
    PlayedGame played;
    played.positions.front() = record.start;
    if (record.fullRules) {
        // Resolved once when read: played as they are, never turned into text and back.
        for (const Move& move : record.resolvedMoves) {
            ChessPosition after = played.positions.back();
            MakeMove(after, move);
            played.moves.push_back(move);
            played.positions.push_back(after);
        }
        return played;
    }
    for (size_t k = 0; k < record.moveNumbers.size() && record.moveNumbers[k] != 0; ++k) {
        for (int side = 0; side < 2; ++side) {
            const MoveText& text = side == 0 ? record.whiteMoves[k] : record.blackMoves[k];
            // An all-blank slot counts as a result word, so an empty half-move ends the replay
            // too.
            if (IsResultWordAnyCase(text)) return played;
            const ChessPosition& before = played.positions.back();
            MoveList list;
            GenerateLegalMoves(before, list);
            const char promotion = side == 0 ? record.whitePromotions[k][0] : record.blackPromotions[k][0];
            const Move* move = MatchingMove(list, text, promotion);
            if (move == nullptr) return played;
            // Copied before push_back, which may reallocate positions and leave `before` dangling.
            ChessPosition after = before;
            MakeMove(after, *move);
            played.moves.push_back(*move);
            played.positions.push_back(after);
        }
    }
    return played;
}

std::vector<std::string> PlayedSan(const PlayedGame& game) {
    std::vector<std::string> san;
    san.reserve(game.moves.size());
    // SAN is written from the position before the move, which is positions[i].
    for (size_t i = 0; i < game.moves.size(); ++i) san.push_back(MoveToSan(game.positions[i], game.moves[i]));
    return san;
}

std::optional<Square> CheckedKingSquare(const ChessPosition& position) {
    if (!IsInCheck(position.board, position.side)) return std::nullopt;
    const PieceCode king = CodeOf(position.side, PieceType::KING);
    for (int16_t row = 0; row < 8; ++row)
        for (int16_t col = 0; col < 8; ++col)
            if (position.board[row][col] == king) return Square{col, row};
    return std::nullopt;
}

}  // namespace vx
