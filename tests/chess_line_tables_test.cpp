#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "chess/base/line_tables.h"
#include "chess/base/position.h"

namespace vx {
namespace {

struct FindCase {
    const char* name;
    std::vector<std::pair<int, PieceCode>> pieces;  // square index, code
    PieceCode wanted;
    int expected;
};

const FindCase kFindCases[] = {
    {"first square", {{0, KING}}, KING, 0},
    {"last square", {{63, KING + BLACK_OFFSET}}, KING + BLACK_OFFSET, 63},
    {"the first of two in row order", {{41, KING}, {9, KING}}, KING, 9},
    {"not fooled by the other colour's code", {{4, KING + BLACK_OFFSET}, {60, KING}}, KING, 60},
    {"none", {{12, QUEEN}}, KING, -1},
    {"an empty square is looked for too", {{0, ROOK}, {1, ROOK}}, EMPTY, 2},
};

class FindFirstSquareTest : public testing::TestWithParam<FindCase> {};

TEST_P(FindFirstSquareTest, FindsTheFirstSquareInRowOrder) {
    const FindCase& c = GetParam();
    Board board{};
    for (const auto& [index, code] : c.pieces) board[static_cast<size_t>(index / 8)][static_cast<size_t>(index % 8)] = code;
    EXPECT_EQ(FindFirstSquare(board[0].data(), c.wanted), c.expected);
}

INSTANTIATE_TEST_SUITE_P(Boards, FindFirstSquareTest, testing::ValuesIn(kFindCases), [](const auto& info) {
    std::string name = info.param.name;
    for (char& ch : name)
        if (!isalnum(static_cast<unsigned char>(ch))) ch = '_';
    return name;
});

// The occupied squares as bits must find the same first piece as the walk along every line
// from every square: boards with pieces at the edges and corners (where a bit of the wrong row
// or a wrapped line would show), one full and one empty, and codes outside the pieces'.
struct LineCase {
    const char* name;
    std::vector<std::pair<int, PieceCode>> pieces;  // square index, code
};

const LineCase kLineCases[] = {
    {"empty", {}},
    {"corners and edges", {{0, ROOK}, {7, KING + BLACK_OFFSET}, {56, QUEEN}, {63, BISHOP}, {15, PAWN}, {48, KNIGHT}}},
    {"a crowded middle", {{27, QUEEN}, {28, PAWN}, {35, KING}, {36, ROOK + BLACK_OFFSET}, {19, BISHOP}, {44, PAWN}}},
    {"one row after another", {{8, PAWN}, {17, PAWN}, {26, PAWN}, {39, PAWN}, {40, PAWN}, {55, PAWN}}},
    {"codes no piece has", {{9, -3}, {54, 255}, {33, 1000}, {18, 127}, {50, -200}}},
    {"knights and kings around the middle", {{10, KNIGHT}, {45, KNIGHT}, {20, KING}, {37, KING + BLACK_OFFSET}, {62, KNIGHT}}},
};

class LineLookupTest : public testing::TestWithParam<LineCase> {};

TEST_P(LineLookupTest, FindsTheFirstPieceTheWalkFinds) {
    Board board{};
    for (const auto& [index, code] : GetParam().pieces)
        board[static_cast<size_t>(index / 8)][static_cast<size_t>(index % 8)] = code;
    const LineLookup lines(board[0].data());
    for (int from = 0; from < 64; ++from)
        for (int d = 0; d < 8; ++d)
            EXPECT_EQ(lines.First(from, d), FirstOnLine(board[0].data(), from, d)) << "square " << from << " line " << d;
    // The square itself: the first occupied one along the line, or -1 when the line is empty.
    for (int from = 0; from < 64; ++from)
        for (int d = 0; d < 8; ++d) {
            int expected = -1;
            for (int n = 1, at = from + LINE_DELTAS[d]; n <= LINE_LENGTHS.steps[from][d] && expected < 0; ++n, at += LINE_DELTAS[d])
                if (board[static_cast<size_t>(at / 8)][static_cast<size_t>(at % 8)] != EMPTY) expected = at;
            EXPECT_EQ(lines.FirstSquare(from, d), expected) << "square " << from << " line " << d;
        }
    // Every code on the board, and those a packing to bytes could confuse with it.
    std::vector<PieceCode> codes{KNIGHT, KING + BLACK_OFFSET, 127, -128, 1000 - 256 * 4};
    for (const auto& [index, code] : GetParam().pieces) codes.push_back(code);
    for (const PieceCode code : codes)
        for (int from = 0; from < 64; ++from) {
            EXPECT_EQ(lines.KnightOn(from, code), KnightOnTargets(board[0].data(), from, code)) << code << " " << from;
            EXPECT_EQ(lines.KingOn(from, code), KingOnTargets(board[0].data(), from, code)) << code << " " << from;
        }
}

TEST(LineLookup, AFullBoardMeetsTheNeighbourOrTheEdge) {
    Board board{};
    for (int i = 0; i < 64; ++i) board[static_cast<size_t>(i / 8)][static_cast<size_t>(i % 8)] = static_cast<PieceCode>(i + 1);
    const LineLookup lines(board[0].data());
    for (int from = 0; from < 64; ++from)
        for (int d = 0; d < 8; ++d)
            EXPECT_EQ(lines.First(from, d), LINE_LENGTHS.steps[from][d] > 0 ? from + LINE_DELTAS[d] + 1 : EMPTY);
}

INSTANTIATE_TEST_SUITE_P(Boards, LineLookupTest, testing::ValuesIn(kLineCases), [](const auto& info) {
    std::string name = info.param.name;
    for (char& ch : name)
        if (!isalnum(static_cast<unsigned char>(ch))) ch = '_';
    return name;
});

// The walks trust the tables to stop at the edge: a corner has three lines and two jumps.
TEST(LineTables, CornersAndCentreHaveTheRightReach) {
    int cornerLines = 0;
    for (int d = 0; d < 8; ++d) cornerLines += LINE_LENGTHS.steps[0][d] > 0;
    EXPECT_EQ(cornerLines, 3);
    EXPECT_EQ(KNIGHT_TARGETS.count[0], 2);
    EXPECT_EQ(KNIGHT_TARGETS.count[63], 2);
    EXPECT_EQ(KNIGHT_TARGETS.count[SquareIndex({3, 4})], 8);
    int reach = 0;
    for (int d = 0; d < 8; ++d) reach += LINE_LENGTHS.steps[SquareIndex({3, 4})][d];
    EXPECT_EQ(reach, 27);  // a queen's moves from d4
}

}  // namespace
}  // namespace vx
