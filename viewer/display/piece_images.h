#pragma once
// The piece pictures' records and the square they fill, shared with the generator that draws
// them (tools/pieces), which needs nothing else of the display.
#include <cstdint>

namespace vx {

// Square geometry in pixels.
constexpr int SQUARE_WIDTH = 52;
constexpr int SQUARE_HEIGHT = 19;

constexpr int PIECE_IMAGE_COUNT = 36;
constexpr int PIECE_IMAGE_BYTES = 137;  // one Image of 52 x 19
constexpr int PIECE_SLOT_BYTES = 138;

// Rows: PieceCode, picture on a dark square, picture on a light square.
constexpr int16_t pieceImageTable[12][3] = {
    {1, 20, 21},  {2, 35, 28},  {3, 29, 34},  {4, 33, 30},  {5, 31, 18},  {6, 19, 32},
    {11, 9, 8},   {12, 0, 7},   {13, 6, 1},   {14, 2, 5},   {15, 16, 3},  {16, 4, 17},
};

// Our own piece pictures, the same records the build writes to chess.fnt; they stand in
// for every record the file does not supply.
extern const uint8_t BUILTIN_PIECE_IMAGES[PIECE_IMAGE_COUNT][PIECE_IMAGE_BYTES];

}  // namespace vx
