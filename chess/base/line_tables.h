#pragma once
// Tables of the Board's squares as one index (row * 8 + column) that the king tests walk: how
// far each line runs from a square before the edge, and the squares a knight attacks, so the
// walks need no on-board test at each step.
#include <array>
#include <bit>
#include <cstdint>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "chess/base/types.h"

namespace vx {

constexpr int SquareIndex(Square s) { return s.row * 8 + s.col; }
constexpr Square SquareAt(int index) { return {static_cast<int16_t>(index % 8), static_cast<int16_t>(index / 8)}; }

// The eight line directions as (columns, rows): four straight, then four diagonal.
constexpr int LINE_STEPS[8][2] = {{1, 0}, {-1, 0}, {0, 1}, {0, -1}, {1, 1}, {1, -1}, {-1, 1}, {-1, -1}};
constexpr int FIRST_DIAGONAL = 4;
// The same steps as differences of square index.
constexpr int LINE_DELTAS[8] = {1, -1, 8, -8, 9, -7, 7, -9};
constexpr int LineStep(int d) { return LINE_DELTAS[d]; }
static_assert([] {
    for (int d = 0; d < 8; ++d)
        if (LINE_DELTAS[d] != LINE_STEPS[d][0] + 8 * LINE_STEPS[d][1]) return false;
    return true;
}());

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

// The squares beside each square, as the knight's: where a king attacking it may stand.
struct KingTargets {
    std::array<std::array<int8_t, 8>, 64> to{};
    std::array<int8_t, 64> count{};
    constexpr KingTargets() {
        for (int i = 0; i < 64; ++i)
            for (const auto& step : LINE_STEPS) {
                const int c = i % 8 + step[0], r = i / 8 + step[1];
                if (OnBoard(c, r)) to[i][count[i]++] = static_cast<int8_t>(r * 8 + c);
            }
    }
};
inline constexpr KingTargets KING_TARGETS;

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

inline bool KingOnTargets(const PieceCode* squares, int from, PieceCode king) {
    for (int j = 0; j < KING_TARGETS.count[from]; ++j)
        if (squares[KING_TARGETS.to[from][j]] == king) return true;
    return false;
}

// The first square in row-major order that holds `code`, or -1. Without SSE2, as piece codes
// fit in a byte, on a little-endian machine memchr finds the candidates (a square's low byte
// comes first) many squares a step; each is then confirmed as a whole square.
inline int FindFirstSquare(const PieceCode* squares, PieceCode code) {
#if defined(__SSE2__)
    // With SSE2 a row of eight squares is compared at once, from rank 8 down, with no call.
    static_assert(sizeof(PieceCode) == 2, "a square is 16 bits");
    const __m128i wanted = _mm_set1_epi16(code);
    for (int row = 0; row < 8; ++row) {
        const __m128i squaresOfRow = _mm_loadu_si128(reinterpret_cast<const __m128i*>(squares + row * 8));
        const auto found = static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi16(squaresOfRow, wanted)));
        if (found != 0) return row * 8 + std::countr_zero(found) / 2;
    }
    return -1;
#else
    if constexpr (std::endian::native == std::endian::little) {
        if (code > 0 && code < 256) {
            const auto* bytes = reinterpret_cast<const unsigned char*>(squares);
            const unsigned char* end = bytes + 64 * sizeof(PieceCode);
            for (const unsigned char* at = bytes; at < end; ++at) {
                at = static_cast<const unsigned char*>(std::memchr(at, code, static_cast<size_t>(end - at)));
                if (at == nullptr) return -1;
                const auto offset = at - bytes;
                if (offset % 2 == 0 && squares[offset / 2] == code) return static_cast<int>(offset / 2);
            }
            return -1;
        }
    }
    for (int i = 0; i < 64; ++i)
        if (squares[i] == code) return i;
    return -1;
#endif
}

}  // namespace vx
