// The shared typed values: arguments in the wrong order do not compile, and the crossing
// with the Board's codes, the letters and the square names agree with the codes' table.
#include <gtest/gtest.h>

#include <type_traits>

#include "chess/base/types.h"

namespace vx {
namespace {

// Holds the typed chess values to the plain codes the Board stores. The static_asserts check at
// compile time which argument types each function accepts, so losing a type distinction stops the
// build instead of failing a test. The two tests then run tables through the conversions: colour
// and type to piece, code and letter and back, and file and rank to column, row and square name.
static_assert(std::is_invocable_v<decltype(&MakePiece), Color, PieceType>);
static_assert(!std::is_invocable_v<decltype(&MakePiece), PieceType, Color>);
static_assert(!std::is_invocable_v<decltype(&MakePiece), int16_t, PieceType>);
static_assert(!std::is_invocable_v<decltype(&MakePiece), PieceType, int16_t>);
static_assert(std::is_invocable_v<decltype(&Square::At), File, Rank>);
static_assert(!std::is_invocable_v<decltype(&Square::At), Rank, File>);
static_assert(!std::is_invocable_v<decltype(&Square::At), int, int>);
// A Piece never turns into a PieceCode by itself, so the crossing has to be written out with
// CodeOf or PieceFromCode.
static_assert(!std::is_convertible_v<Color, PieceType> && !std::is_convertible_v<Piece, PieceCode>);

TEST(Types, PiecesCrossToTheBoardCodesAndBack) {
    struct Case {
        Color colour;
        PieceType type;
        PieceCode code;
        char letter;
    };
    // A black code is the white one plus 10: the queen is 5 for White and 15 for Black. Letters
    // don't carry the colour.
    const Case cases[] = {
        {Color::WHITE, PieceType::PAWN, 1, 'P'},   {Color::WHITE, PieceType::ROOK, 2, 'R'},
        {Color::WHITE, PieceType::KNIGHT, 3, 'N'}, {Color::WHITE, PieceType::BISHOP, 4, 'B'},
        {Color::WHITE, PieceType::QUEEN, 5, 'Q'},  {Color::WHITE, PieceType::KING, 6, 'K'},
        {Color::BLACK, PieceType::PAWN, 11, 'P'},  {Color::BLACK, PieceType::KING, 16, 'K'},
        {Color::BLACK, PieceType::QUEEN, 15, 'Q'},
    };
    for (const Case& c : cases) {
        const Piece piece = MakePiece(c.colour, c.type);
        EXPECT_EQ(CodeOf(piece), c.code);
        EXPECT_EQ(PieceFromCode(c.code), piece);
        EXPECT_EQ(TypeOf(piece), c.type);
        EXPECT_EQ(ColorOf(piece), c.colour);
        EXPECT_EQ(PieceLetter(c.type), c.letter);
        EXPECT_EQ(PieceTypeFromLetter(c.letter), c.type);
        EXPECT_EQ(KindOf(c.code), static_cast<PieceCode>(c.type));
    }
    // These fall in the gap between the two colours (7 to 10) or outside both ranges, and none may
    // be read as a piece.
    for (PieceCode code : {0, 7, 8, 9, 10, 17, -1, 91, 99}) EXPECT_EQ(PieceFromCode(code), Piece::NONE) << code;
    EXPECT_EQ(MakePiece(Color::BLACK, PieceType::NONE), Piece::NONE);
    EXPECT_EQ(~Color::WHITE, Color::BLACK);
    EXPECT_EQ(~Color::BLACK, Color::WHITE);
    for (char c : {'p', 'k', ' ', 'X', '1'}) EXPECT_EQ(PieceTypeFromLetter(c), PieceType::NONE) << c;
}

TEST(Types, SquaresByFileAndRank) {
    EXPECT_EQ(Square::At(File::A, Rank::R8), (Square{0, 0}));
    // Column comes first and row 0 is rank 8, so e1 is column 4, row 7.
    EXPECT_EQ(Square::At(File::E, Rank::R1), (Square{4, 7}));
    EXPECT_EQ(Square::At(File::H, Rank::R1).Flipped(), Square::At(File::A, Rank::R8));
    const Square e4 = Square::At(File::E, Rank::R4);
    EXPECT_EQ(e4.FileOf(), File::E);
    EXPECT_EQ(e4.RankOf(), Rank::R4);
    EXPECT_EQ(FileLetter(e4.FileOf()), 'e');
    EXPECT_EQ(RankDigit(e4.RankOf()), '4');
    struct Case {
        const char* name;
        bool read;
        Square square;
    };
    // The refused names sit just past the limits: the backquote is the character before 'a', and
    // 'i' the one after 'h'.
    const Case cases[] = {{"a1", true, {0, 7}}, {"h8", true, {7, 0}}, {"e4", true, {4, 4}}, {"i1", false, {}},
                          {"a0", false, {}},    {"a9", false, {}},    {"E4", false, {}},    {"`1", false, {}}};
    for (const Case& c : cases) {
        // Starting off the board shows that a successful parse writes both coordinates.
        Square s{9, 9};
        EXPECT_EQ(ParseSquare(c.name[0], c.name[1], s), c.read) << c.name;
        if (c.read) {
            EXPECT_EQ(s, c.square) << c.name;
        }
    }
    EXPECT_TRUE(OnBoard(0, 7));
    EXPECT_FALSE(OnBoard(8, 0));
    EXPECT_FALSE(OnBoard(0, -1));
    EXPECT_FALSE((Square{-1, 3}).OnBoard());
}

}  // namespace
}  // namespace vx
