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
