#pragma once
// The viewer's screen laid out for a terminal's character cells: the board as 8 x 8 squares of
// equal size with one character a piece (or its picture in block characters when the squares
// are large), the labels beside and below it, the panels with their exact strings, pop-up
// boxes as framed text over the board and, on a large terminal, the game listing. The board
// is what the display notes here as it draws; the rest is the text shadow's.
#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/gfx/text_arranger.h"
#include "platform/gfx/text_shadow.h"
#include "viewer/display/game_listing.h"

namespace vx {

// A board square as last drawn: piece letter (' ' none; upper case white) and square colour.
struct BoardTextSquare {
    char piece = ' ';
    bool light = true;
    bool operator==(const BoardTextSquare&) const = default;
};

// A piece's picture as drawn on a light square, one byte a pixel (1 white, 0 black).
struct PiecePicture {
    int width = 0, height = 0;
    std::vector<uint8_t> pixels;
    bool operator==(const PiecePicture&) const = default;
};

// Where things go on a terminal of cols x rows, 0-based cells.
struct TextLayout {
    bool usable = false;
    int cols = 0, rows = 0;
    int squareWidth = 0, squareHeight = 0;
    int boardColumn = 0;  // the board's first column; its first row is 0
    int rankColumn = 0;   // the rank digits beside the board
    int fileRow = 0;      // the file letters below it
    int panelColumn = 0;  // what the screen shows right of the board
    int bottomRow = 0;    // and below it (the comment lines)
    int listColumn = 0;   // the game's header, cues and moves on a large terminal; 0: none
    int listWidth = 0;
};
// Squares grow with the terminal, about 5 : 2 cells so they look square; at least 50 x 20
// (below 80 columns the squares are 3 cells wide and the panel takes what is left). From
// 120 x 36 the right of the screen holds the game listing.
TextLayout LayOutText(int cols, int rows);
constexpr int MIN_TEXT_COLS = 50;
constexpr int MIN_TEXT_ROWS = 20;
constexpr int LISTING_MIN_COLS = 120;
constexpr int LISTING_MIN_ROWS = 36;

class TextBoard : public TextArranger {
public:
    // The board's place on the screen: left, top and one square's size in pixels. What is
    // noted holds until the screen is cleared.
    void NoteBoard(const TextShadow& shadow, int left, int top, int squareWidth, int squareHeight);
    void NoteSquare(const TextShadow& shadow, int row, int col, char piece, bool light);
    // The picture a piece letter is drawn with (an Image as PutImage takes it), for squares
    // with room to show it larger than one character.
    void NotePiecePicture(char piece, const uint8_t* image, size_t imageSize);
    // The game beside the board, for a large terminal.
    void SetListing(GameListing listing);
    const GameListing& Listing() const { return listing_; }

    bool BoardKnown(const TextShadow& shadow) const { return boardKnown_ && clears_ == shadow.Clears(); }
    // The square as last noted since the screen was cleared.
    BoardTextSquare Square(const TextShadow& shadow, int row, int col) const;
    // Null when no picture of the piece was noted.
    const PiecePicture* Picture(char piece) const;
    // The board's pixel rectangle and one square's size.
    ShadowRect BoardRect() const;

    int MinimumCols() const override { return MIN_TEXT_COLS; }
    int MinimumRows() const override { return MIN_TEXT_ROWS; }
    uint64_t Version() const override { return version_; }
    TextScreen Arrange(const TextShadow& shadow, int cols, int rows, const TextStyle& style) const override;

private:
    // Forgets the board when the screen was cleared since it was noted.
    void FollowClears(const TextShadow& shadow);

    bool boardKnown_ = false;
    uint64_t clears_ = 0;
    int boardLeft_ = 0, boardTop_ = 0, squareWidth_ = 0, squareHeight_ = 0;
    std::array<std::array<BoardTextSquare, 8>, 8> squares_{};
    std::array<PiecePicture, 12> pictures_{};  // in the order of PIECE_LETTERS
    GameListing listing_;
    uint64_t version_ = 0;
};

// The screen as `board` arranges it on the layout's cells.
TextScreen RenderText(const TextShadow& shadow, const TextBoard& board, const TextLayout& layout, const TextStyle& style);

}  // namespace vx
