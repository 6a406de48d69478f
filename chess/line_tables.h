#pragma once
// Tables of the Board's squares as one index (row * 8 + column) that the king tests walk: how
// far each line runs from a square before the edge, and the squares a knight attacks, so the
// walks need no on-board test at each step.
#include <array>
#include <cstdint>

#include "chess/types.h"

namespace vx {

constexpr int SquareIndex(Square s) { return s.row * 8 + s.col; }
constexpr Square SquareAt(int index) { return {static_cast<int16_t>(index % 8), static_cast<int16_t>(index / 8)}; }

// The eight line directions as (columns, rows): four straight, then four diagonal.
constexpr int LINE_STEPS[8][2] = {{1, 0}, {-1, 0}, {0, 1}, {0, -1}, {1, 1}, {1, -1}, {-1, 1}, {-1, -1}};
constexpr int FIRST_DIAGONAL = 4;
constexpr int LineStep(int d) { return LINE_STEPS[d][0] + 8 * LINE_STEPS[d][1]; }

struct LineLengths {
    std::array<std::array<int8_t, 8>, 64> steps{};
    constexpr LineLengths() {
        for (int i = 0; i < 64; ++i)
            for (int d = 0; d < 8; ++d) {
                int n = 0;
                for (int c = i % 8 + LINE_STEPS[d][0], r = i / 8 + LINE_STEPS[d][1]; OnBoard(c, r);
                     c += LINE_STEPS[d][0], r += LINE_STEPS[d][1])
                    ++n;
                steps[i][d] = static_cast<int8_t>(n);
            }
    }
};
inline constexpr LineLengths LINE_LENGTHS;

struct KnightTargets {
    std::array<std::array<int8_t, 8>, 64> to{};
    std::array<int8_t, 64> count{};
    constexpr KnightTargets() {
        constexpr int jumps[8][2] = {{1, 2}, {2, 1}, {-1, 2}, {-2, 1}, {1, -2}, {2, -1}, {-1, -2}, {-2, -1}};
        for (int i = 0; i < 64; ++i)
            for (const auto& j : jumps) {
                const int c = i % 8 + j[0], r = i / 8 + j[1];
                if (OnBoard(c, r)) to[i][count[i]++] = static_cast<int8_t>(r * 8 + c);
            }
    }
};
inline constexpr KnightTargets KNIGHT_TARGETS;

// The first piece met along line direction d from square index `from`, EMPTY at the edge.
inline PieceCode FirstOnLine(const PieceCode* squares, int from, int d) {
    const int step = LineStep(d);
    int at = from;
    for (int n = LINE_LENGTHS.steps[from][d]; n > 0; --n) {
        at += step;
        if (squares[at] != EMPTY) return squares[at];
    }
    return EMPTY;
}

inline bool KnightOnTargets(const PieceCode* squares, int from, PieceCode knight) {
    for (int j = 0; j < KNIGHT_TARGETS.count[from]; ++j)
        if (squares[KNIGHT_TARGETS.to[from][j]] == knight) return true;
    return false;
}

}  // namespace vx
