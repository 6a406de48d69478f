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

// The squares of each line from each square, as bits of square index, nearest first along it.
struct LineRays {
    std::array<std::array<uint64_t, 8>, 64> bits{};
    constexpr LineRays() {
        for (int i = 0; i < 64; ++i)
            for (int d = 0; d < 8; ++d)
                for (int n = 1, at = i + LINE_DELTAS[d]; n <= LINE_LENGTHS.steps[i][d]; ++n, at += LINE_DELTAS[d])
                    bits[i][d] |= uint64_t{1} << at;
    }
};
inline constexpr LineRays LINE_RAYS;

// The squares a knight or king on each square attacks, as bits of square index.
struct TargetBits {
    std::array<uint64_t, 64> knight{}, king{};
    constexpr TargetBits() {
        for (int i = 0; i < 64; ++i) {
            for (int j = 0; j < KNIGHT_TARGETS.count[i]; ++j) knight[i] |= uint64_t{1} << KNIGHT_TARGETS.to[i][j];
            for (int j = 0; j < KING_TARGETS.count[i]; ++j) king[i] |= uint64_t{1} << KING_TARGETS.to[i][j];
        }
    }
};
inline constexpr TargetBits TARGET_BITS;

inline bool KnightOnTargets(const PieceCode* squares, int from, PieceCode knight);
inline bool KingOnTargets(const PieceCode* squares, int from, PieceCode king);

// The attack tests' questions about one Board: the first piece along a line from a square (as
// FirstOnLine finds it), and whether a knight's or king's code stands where it would attack a
// square. With SSE2 the Board is packed once to a byte a square (codes outside a byte's range
// saturate, so they never equal a piece's code or zero), so a question is a mask and a bit
// search; without it the squares are walked.
class LineLookup {
public:
    explicit LineLookup(const PieceCode* squares) : squares_(squares) {
#if defined(__SSE2__)
        const __m128i empty = _mm_setzero_si128();
        uint64_t occupied = 0;
        for (int pair = 0; pair < 4; ++pair) {
            const __m128i upper = _mm_loadu_si128(reinterpret_cast<const __m128i*>(squares + pair * 16));
            const __m128i lower = _mm_loadu_si128(reinterpret_cast<const __m128i*>(squares + pair * 16 + 8));
            packed_[pair] = _mm_packs_epi16(upper, lower);
            const auto vacant = static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(packed_[pair], empty)));
            occupied |= static_cast<uint64_t>(~vacant & 0xFFFFu) << (pair * 16);
        }
        occupied_ = occupied;
#endif
    }
    PieceCode First(int from, int d) const {
#if defined(__SSE2__)
        const int at = FirstSquare(from, d);
        return at < 0 ? EMPTY : squares_[at];
#else
        return FirstOnLine(squares_, from, d);
#endif
    }
    // The square index of that first piece, -1 at the edge.
    int FirstSquare(int from, int d) const {
#if defined(__SSE2__)
        const uint64_t met = LINE_RAYS.bits[from][d] & occupied_;
        if (met == 0) return -1;
        // Lines of a positive index step meet their nearest square at the lowest bit.
        return LINE_DELTAS[d] > 0 ? std::countr_zero(met) : 63 - std::countl_zero(met);
#else
        const int step = LINE_DELTAS[d];
        int at = from;
        for (int n = LINE_LENGTHS.steps[from][d]; n > 0; --n) {
            at += step;
            if (squares_[at] != EMPTY) return at;
        }
        return -1;
#endif
    }
    bool KnightOn(int from, PieceCode knight) const {
#if defined(__SSE2__)
        if (FitsInAByte(knight)) return (Holding(knight) & TARGET_BITS.knight[from]) != 0;
#endif
        return KnightOnTargets(squares_, from, knight);
    }
    bool KingOn(int from, PieceCode king) const {
#if defined(__SSE2__)
        if (FitsInAByte(king)) return (Holding(king) & TARGET_BITS.king[from]) != 0;
#endif
        return KingOnTargets(squares_, from, king);
    }

private:
#if defined(__SSE2__)
    // A code the packing keeps as it is, and that no saturated code equals.
    static bool FitsInAByte(PieceCode code) { return code > -128 && code < 127; }
    // The squares holding a code that fits in a byte.
    uint64_t Holding(PieceCode code) const {
        const __m128i wanted = _mm_set1_epi8(static_cast<char>(code));
        uint64_t holding = 0;
        for (int pair = 0; pair < 4; ++pair)
            holding |= static_cast<uint64_t>(static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(packed_[pair], wanted))))
                       << (pair * 16);
        return holding;
    }
    __m128i packed_[4];
    uint64_t occupied_ = 0;
#endif
    const PieceCode* squares_;
};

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
