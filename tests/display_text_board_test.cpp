// The board laid out for a terminal's cells: what the display notes as it draws, kept until the
// screen is cleared, and the listing beside it.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/display/headless/headless_display.h"
#include "platform/gfx/graphics.h"
#include "viewer/display/text_board.h"

namespace vx {
namespace {

// The text of row `row` of a rendered screen from column `col`, as UTF-8, trailing blanks dropped.
std::string RenderedRow(const TextScreen& screen, int col, int row) {
    // Characters from U+0080 become two bytes: U+00E9 gives 0xC0 | 3 = 0xC3 and 0x80 | 0x29 =
    // 0xA9.
    std::string text;
    for (int c = col; c < screen.cols; ++c) {
        const char32_t ch = screen.At(c, row).ch;
        if (ch < 0x80) {
            text += static_cast<char>(ch);
        } else {  // the names here stay below U+0800
            text += static_cast<char>(0xC0 | (ch >> 6));
            text += static_cast<char>(0x80 | (ch & 0x3F));
        }
    }
    // In a blank row find_last_not_of returns npos, and npos + 1 wraps to 0, so the result is the
    // empty string.
    return text.substr(0, text.find_last_not_of(' ') + 1);
}

// The board is never told of the clear. The shadow passed to each call is the only link between it
// and the graphics, so the same one must be given when noting and when asking.
TEST(TextBoard, ClearingTheScreenForgetsTheBoardAndItsSquares) {
    HeadlessDisplay display{HeadlessDisplay::Options{}};
    Graphics g(&display);
    ASSERT_NE(g.SetVideoMode(MODE_CGA_HIRES), 0);
    TextBoard board;
    board.NoteBoard(g.Shadow(), 2, 2, 52, 19);
    board.NoteSquare(g.Shadow(), 7, 4, 'K', false);
    EXPECT_TRUE(board.BoardKnown(g.Shadow()));
    EXPECT_EQ(board.Square(g.Shadow(), 7, 4).piece, 'K');
    const TextLayout l = LayOutText(80, 24);
    // Picks the middle cell of the square in row 7, column 4. In a square of even height (h - 1) /
    // 2 takes the upper of the two middle rows: for a height of 2 that is row 0.
    const int kingCol = l.boardColumn + 4 * l.squareWidth + l.squareWidth / 2, kingRow = 7 * l.squareHeight + (l.squareHeight - 1) / 2;
    // Must use the same 80 x 24 as the layout above, or the king would stand in another cell.
    const TextScreen before = board.Arrange(g.Shadow(), 80, 24, TextStyle{true, true});
    EXPECT_EQ(before.At(kingCol, kingRow).ch, U'\u2654');
    EXPECT_EQ(before.At(kingCol, kingRow).style, CellStyle::DARK_TILE);
    EXPECT_EQ(before.At(kingCol, kingRow).ink, CellInk::BRIGHT);

    g.ClearScreen();
    EXPECT_FALSE(board.BoardKnown(g.Shadow()));
    EXPECT_EQ(board.Square(g.Shadow(), 7, 4).piece, ' ');
    const TextScreen after = board.Arrange(g.Shadow(), 80, 24, TextStyle{true, true});
    // Comparing the whole cell shows that the tile's colour has gone along with the piece.
    EXPECT_EQ(after.At(kingCol, kingRow), TextCell{});

    // A square noted after the clear is kept, though the board's place is not known again yet.
    board.NoteSquare(g.Shadow(), 0, 0, 'r', true);
    EXPECT_FALSE(board.BoardKnown(g.Shadow()));
    EXPECT_EQ(board.Square(g.Shadow(), 0, 0).piece, 'r');
    // Noting one square after the clear must not bring back those noted before it.
    EXPECT_EQ(board.Square(g.Shadow(), 7, 4).piece, ' ');
}

TEST(TextBoard, EveryChangeMovesTheVersionOnAndAnUnchangedListingDoesNot) {
    TextShadow shadow;
    shadow.Reset(640, 200, 8, 10);
    TextBoard board;
    uint64_t version = board.Version();
    // Takes the new version as the next baseline, so each call reports only what happened since
    // the call before.
    auto moved = [&] {
        const bool changed = board.Version() != version;
        version = board.Version();
        return changed;
    };
    board.NoteBoard(shadow, 2, 2, 52, 19);
    EXPECT_TRUE(moved());
    board.NoteSquare(shadow, 1, 1, 'p', false);
    EXPECT_TRUE(moved());
    GameListing listing;
    listing.moves = {"e4", "e5"};
    board.SetListing(listing);
    EXPECT_TRUE(moved());
    board.SetListing(listing);
    EXPECT_FALSE(moved());
    // Only the marked half-move changes here, an index into moves; that alone must count as a
    // change.
    listing.current = 0;
    board.SetListing(listing);
    EXPECT_TRUE(moved());
}

TEST(TextBoard, ListedNamesShowAsTheTerminalCanShowThemAndNoControlCodeGetsThrough) {
    TextShadow shadow;
    shadow.Reset(640, 200, 8, 10);
    TextBoard board;
    board.NoteBoard(shadow, 2, 2, 52, 19);
    GameListing listing;
    // Tries a two-byte letter, an escape character, a byte that is not valid UTF-8, and a
    // three-byte wide character. A hex escape runs on over any hex digits after it, so the
    // character following each one must not be such a digit.
    listing.header = {"R\xC3\xA9ti - Nimzowitsch", "Bad \x1b[2J \xFF name", "\xE4\xB8\xAD wide"};
    board.SetListing(listing);
    const TextLayout l = LayOutText(200, 60);
    // The rows are read from this column, so the screen has to be wide enough for a listing beside
    // the board.
    ASSERT_GT(l.listColumn, 0);
    const struct {
        bool unicode;
        const char* first;
        const char* second;
        const char* third;
    } cases[] = {{true, "R\xC3\xA9ti - Nimzowitsch", "Bad ?[2J ? name", "? wide"},
                 {false, "R?ti - Nimzowitsch", "Bad ?[2J ? name", "? wide"}};
    for (const auto& c : cases) {
        const TextScreen screen = RenderText(shadow, board, l, TextStyle{c.unicode, true});
        EXPECT_EQ(RenderedRow(screen, l.listColumn, 0), c.first) << c.unicode;
        EXPECT_EQ(RenderedRow(screen, l.listColumn, 1), c.second) << c.unicode;
        EXPECT_EQ(RenderedRow(screen, l.listColumn, 2), c.third) << c.unicode;
    }
}

// The listing's move numbers stand right-aligned in their column, which widens only for a
// game past move 999, so White's and Black's moves keep their columns.
TEST(TextBoard, ListedMoveNumbersOfEveryWidthKeepTheMovesInTheirColumns) {
    TextShadow shadow;
    shadow.Reset(640, 200, 8, 10);
    TextBoard board;
    board.NoteBoard(shadow, 2, 2, 52, 19);
    const TextLayout l = LayOutText(200, 60);
    ASSERT_GT(l.listColumn, 0);
    struct Case {
        int moves;
        std::vector<std::string> rows;  // the last rows of the move list
    };
    // Up to move 999 the number has three places and White's move starts at offset 5; with 1000
    // moves every number gets four places, and both sides' moves shift right by one.
    const Case cases[] = {
        {300, {"299. Nc3      Nc6", "300. Nb1      Nb8"}},
        {1000, {" 999. Nc3      Nc6", "1000. Nb1      Nb8"}},
    };
    // Both sides' knights are home again after four moves, so the cycle can repeat for any length.
    // Move 299 takes entry 298 % 4 = 2, Nc3, and move 300 takes entry 3, Nb1.
    const char* cycle[4][2] = {{"Nf3", "Nf6"}, {"Ng1", "Ng8"}, {"Nc3", "Nc6"}, {"Nb1", "Nb8"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.moves);
        GameListing listing;
        for (int n = 1; n <= c.moves; ++n)
            for (int side = 0; side < 2; ++side) listing.moves.push_back(cycle[(n - 1) % 4][side]);
        // Marks the last half-move, index 599 for 300 moves. Sixty rows cannot hold the whole game
        // at one move a row, so the list has to show the part around the mark.
        listing.current = static_cast<int>(listing.moves.size()) - 1;
        board.SetListing(listing);
        const TextScreen screen = RenderText(shadow, board, l, TextStyle{true, true});
        std::vector<std::string> rows;
        std::string shown;
        for (int r = 0; r < screen.rows; ++r) {
            rows.push_back(RenderedRow(screen, l.listColumn, r));
            shown += rows.back() + "\n";
        }
        // Searches for the row by its full text, so the test does not depend on how far down the
        // list ends.
        const auto last = std::find(rows.begin(), rows.end(), c.rows.back());
        ASSERT_NE(last, rows.end()) << "no row " << c.rows.back() << " in\n" << shown;
        // The row above is read next, so the match must not be the first row.
        ASSERT_NE(last, rows.begin());
        EXPECT_EQ(*(last - 1), c.rows.front());
    }
}

}  // namespace
}  // namespace vx
