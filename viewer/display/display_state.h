#pragma once
// State owned by the graphic display: square colours, piece pictures, the move panel line,
// the entry fields and the text cell.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "chess/base/messages.h"
#include "viewer/display/piece_images.h"
#include "viewer/display/player_notes.h"
#include "viewer/display/text_board.h"

namespace vx {


using PieceImage = std::array<uint8_t, PIECE_SLOT_BYTES>;

constexpr int ENTRY_FIELD_COUNT = 10;
constexpr int ENTRY_TEXT_BYTES = 82;

struct EntryField {
    int16_t row = 0;
    int16_t column = 0;
    int16_t length = 0;     // 0: slot not in use
    char* text = nullptr;   // ENTRY_TEXT_BYTES, made by AllocateEntryFields
};

struct DisplayState {
    // 1 light, 0 dark; [row][column] like the Board.
    std::array<std::array<int16_t, 8>, 8> squareColours = MakeInitialSquareColours();
    std::vector<PieceImage> pieceImageSet;      // PIECE_IMAGE_COUNT slots after LoadPieceImages
    std::vector<bool> pieceImageLoaded;         // which slots hold a valid Image
    int16_t panelLine = 0;
    // The view: 0 normal (White at the bottom), 1 turned; and the labels it shows.
    int16_t boardReversed = 0;
    char fileLetters[9] = "abcdefgh";
    char rankDigits[9] = "87654321";
    std::array<EntryField, ENTRY_FIELD_COUNT> entryFieldTable{};
    std::vector<char> entryFieldTexts;          // the ten text buffers, one after the other
    int16_t charWidth = 8;
    int16_t charHeight = 10;
    int16_t screenWidth = 640;
    int16_t screenHeight = 200;
    // The squares the player's view has marked on the board, to take off again.
    BoardCues cues;
    // The player's view scrolls a PGN game's long comments three lines at a time; the scroll
    // holds only for the half-move it was made at.
    struct CommentScroll {
        int16_t moveNumber = 0, side = 0, firstLine = 0;
    } commentScroll;
    // Where the replay is off the main line: which variation, shown under the title panel.
    std::string lineLabel;
    // What the board shows, noted as it is drawn, and the game listing: the screen laid out
    // for a terminal's cells.
    TextBoard textBoard;
    // The last message box shown, so a test can tell which box a command opened.
    MessageName lastMessage = MSG_NONE;

    static std::array<std::array<int16_t, 8>, 8> MakeInitialSquareColours() {
        std::array<std::array<int16_t, 8>, 8> c{};
        for (int r = 0; r < 8; ++r)
            for (int col = 0; col < 8; ++col) c[r][col] = ((r + col) % 2 == 0) ? 1 : 0;
        return c;
    }
};

}  // namespace vx
