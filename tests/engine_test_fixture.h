#pragma once
// A viewer context without a screen whose message boxes close at once, and helpers to set
// up positions by their piece placement.
#include <cstring>
#include <string>
#include <vector>

#include "platform/console.h"
#include "platform/graphics.h"
#include "platform/instant_console.h"
#include "platform/keys.h"
#include "viewer/context.h"
#include "viewer/engine/engine.h"

namespace vx::test {

// Board from the piece-placement field of FEN (rank 8 first), in the normal view.
inline Board BoardFromPlacement(const std::string& placement) {
    Board board{};
    int row = 0, col = 0;
    const std::string letters = " PRNBQK";
    for (char ch : placement) {
        if (ch == '/') {
            ++row;
            col = 0;
        } else if (ch >= '1' && ch <= '8') {
            col += ch - '0';
        } else {
            const bool black = ch >= 'a' && ch <= 'z';
            const auto code = static_cast<PieceCode>(letters.find(black ? static_cast<char>(ch - 'a' + 'A') : ch));
            board[row][col++] = static_cast<PieceCode>(black ? code + BLACK_OFFSET : code);
        }
    }
    return board;
}

inline Board Rotated(const Board& board) {
    Board out{};
    for (int r = 0; r < 8; ++r)
        for (int c = 0; c < 8; ++c) out[r][c] = board[7 - r][7 - c];
    return out;
}

// The turned view as ReverseBoard leaves it, without drawing anything.
inline void TurnView(PositionState& p) {
    p.boardReversed = static_cast<int16_t>(1 - p.boardReversed);
    p.board = Rotated(p.board);
    std::memcpy(p.fileLetters, p.boardReversed ? "hgfedcba" : "abcdefgh", 9);
    std::memcpy(p.rankDigits, p.boardReversed ? "12345678" : "87654321", 9);
}

inline void SetText(MoveText& slot, const std::string& text) {
    slot.Clear();
    for (size_t i = 0; i < text.size() && i < 5; ++i) slot[static_cast<int>(i)] = text[i];
}

struct EngineFixture {
    InstantConsole console;
    Graphics graphics{nullptr};
    ViewerContext vx{graphics, console};

    EngineFixture() { ResetPositionState(vx); }

    // Moves given White, Black, White, ...; the move list ends after the last one.
    void SetMoves(const std::vector<std::string>& halfMoves) {
        for (size_t i = 0; i < halfMoves.size(); ++i) {
            const size_t move = i / 2;
            vx.game.moveNumbers[move] = static_cast<int16_t>(move + 1);
            SetText(i % 2 == 0 ? vx.game.whiteMoves[move] : vx.game.blackMoves[move], halfMoves[i]);
        }
    }

    // Piece placement of the Board read in the normal view, whatever the view.
    std::string NormalPlacement() const {
        const Board b = vx.position.boardReversed ? Rotated(vx.position.board) : vx.position.board;
        std::string out;
        for (int r = 0; r < 8; ++r) {
            int empty = 0;
            if (r) out += '/';
            for (int c = 0; c < 8; ++c) {
                const PieceCode code = b[r][c];
                if (code == EMPTY) {
                    ++empty;
                    continue;
                }
                if (empty) out += static_cast<char>('0' + empty);
                empty = 0;
                const char letter = " PRNBQK"[code % 10];
                out += code > 10 ? static_cast<char>(letter - 'A' + 'a') : letter;
            }
            if (empty) out += static_cast<char>('0' + empty);
        }
        return out;
    }

    // The code on a named square, looked up in the current view.
    PieceCode At(const char* square) const {
        int16_t col = -1, row = -1;
        if (!LookUpSquare(vx.position, square[0], square[1], col, row)) return -1;
        return vx.position.board[row][col];
    }
};

}  // namespace vx::test
