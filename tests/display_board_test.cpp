// The board on the headless screen: squares, outlines, dither, labels, pictures, and the board
// changes with their redraw.
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>

#include "tests/display_test_fixture.h"
#include "viewer/display/panels.h"
#include "tests/support/position_access.h"

namespace vx::test {
namespace {

// Far edges of the board's outline, both inclusive: 2 + 8 * 52 = 418 and 2 + 8 * 19 = 154. A loop
// over the whole board therefore runs up to and including them.
constexpr int BOARD_RIGHT = 418, BOARD_BOTTOM = 154;

// What DrawBoard paints at (x, y) inside the board's outline, without labels or pieces.
uint8_t EmptyBoardPixel(const DisplayState& d, int x, int y) {
    // Each multiple of the square size is an outline pixel. Returning here also keeps the lookup
    // below in range: at x = 418 or y = 154 the column or row would come out as 8.
    if ((x - BOARD_LEFT) % SQUARE_WIDTH == 0 || (y - BOARD_TOP) % SQUARE_HEIGHT == 0) return 0;
    const int row = (y - BOARD_TOP) / SQUARE_HEIGHT, col = (x - BOARD_LEFT) / SQUARE_WIDTH;
    // The dither follows screen coordinates, not the square's own corner. On a dark square (4, 4)
    // has an even sum and is black, (5, 4) an odd one and is white.
    if (d.squareColours[row][col] == 0 && (x + y) % 2 == 0) return 0;
    return 1;
}

// A record is a 4-byte header, then 7 bytes per row, which hold 52 pixels with the leftmost in the
// highest bit. For x = 10, y = 2 that is byte 4 + 14 + 1 = 19, shifted right by 5.
uint8_t PictureBit(const uint8_t* record, int x, int y) {
    return (record[4 + y * 7 + x / 8] >> (7 - x % 8)) & 1;
}

// Index of the picture DrawPiece shows for the code on a square of the colour.
int PictureIndex(PieceCode code, bool light, bool swap = false) {
    // Each table row holds a piece code, its picture on a dark square and its picture on a light
    // one. Swapping takes the row six places away, in the other half of the table. A code without
    // a row gives -1, so callers that index the pictures with the result must pass a real piece
    // code.
    for (int n = 0; n < 12; ++n) {
        if (pieceImageTable[n][0] != code) continue;
        const int m = swap ? (n < 6 ? n + 6 : n - 6) : n;
        return light ? pieceImageTable[m][2] : pieceImageTable[m][1];
    }
    return -1;
}

// Clears the slot first so that a shorter text leaves nothing of the previous one behind. Text
// longer than the slot's width is cut off.
void SetText(MoveText& slot, const char* text) {
    slot.Clear();
    for (int i = 0; i < MoveText::Width() && text[i]; ++i) slot[i] = text[i];
}

// White's codes are 1 to 6 and Black's are the same kinds plus 10. The values between and around
// the two runs have no picture.
constexpr PieceCode ALL_PIECES[12] = {1, 2, 3, 4, 5, 6, 11, 12, 13, 14, 15, 16};

// Judges the drawn screen by counting wrong pixels against two models: a picture record for an
// occupied square and EmptyBoardPixel for an empty one. Rows and columns given to the helpers are
// those of the screen, which differ from the Board's when the view is turned.
class BoardTest : public DisplayTest {
protected:
    // The title panel comes first because the board is painted on top of it.
    void DrawEmptyBoard() {
        DrawTitlePanel(vx().displayView());
        DrawBoard(vx().displayView());
    }
    int SquareX(int col) const { return BOARD_LEFT + SQUARE_WIDTH * col; }
    int SquareY(int row) const { return BOARD_TOP + SQUARE_HEIGHT * row; }

    // Pixels of the square (top and left outline and interior) that differ from the picture.
    int PictureDifferences(int index, int row, int col) const {
        // Covers offsets 0 to 51 across and 0 to 18 down. The right and bottom outlines are left
        // out, as they are the left and top outlines of the neighbouring squares.
        const uint8_t* record = BUILTIN_PIECE_IMAGES[index];
        int n = 0;
        for (int y = 0; y < SQUARE_HEIGHT; ++y)
            for (int x = 0; x < SQUARE_WIDTH; ++x)
                n += Pixel(SquareX(col) + x, SquareY(row) + y) != PictureBit(record, x, y);
        return n;
    }
    // Interior pixels of the square that differ from an empty square.
    int EmptySquareDifferences(int row, int col) const {
        // Starts one pixel in, so the count covers 51 by 18 pixels and no outline. The expected
        // colour is read from the current squareColours, so the count also holds after an
        // inversion.
        int n = 0;
        for (int y = SquareY(row) + 1; y < SquareY(row) + SQUARE_HEIGHT; ++y)
            for (int x = SquareX(col) + 1; x < SquareX(col) + SQUARE_WIDTH; ++x)
                n += Pixel(x, y) != EmptyBoardPixel(vx().display, x, y);
        return n;
    }
};

TEST_F(BoardTest, SquaresOutlinesAndDitherAsDrawn) {
    for (bool swapped : {false, true}) {
        SCOPED_TRACE(swapped ? "inverted colours" : "normal colours");
        // The inversion acts on the state the first pass left, so the order of the two passes
        // matters.
        if (swapped) InvertSquareColours(vx().display);
        DrawEmptyBoard();
        int wrong = 0;
        for (int y = BOARD_TOP; y <= BOARD_BOTTOM; ++y)
            for (int x = BOARD_LEFT; x <= BOARD_RIGHT; ++x) wrong += Pixel(x, y) != EmptyBoardPixel(vx().display, x, y);
        EXPECT_EQ(wrong, 0);
        // Outline corners on the white board area.
        for (auto [x, y] : {std::pair{2, 2}, {418, 2}, {2, 154}, {418, 154}}) EXPECT_EQ(Pixel(x, y), 0) << x << "," << y;
        // The white area reaches beyond the outline on all four sides, with (431, 162) as its last
        // pixel. The two checks after this one find black just past it.
        for (auto [x, y] : {std::pair{1, 1}, {419, 1}, {1, 155}, {419, 155}, {431, 162}})
            EXPECT_EQ(Pixel(x, y), 1) << x << "," << y;
        EXPECT_EQ(Pixel(432, 0), 0);
        EXPECT_EQ(Pixel(0, 163), 0);
        // The top-left square's interior: plain white, or the dither when inverted.
        EXPECT_EQ(Pixel(4, 4), swapped ? 0 : 1);
        // The sum 9 is odd, so this pixel is white on a light square and in the dither alike,
        // while (4, 4) above changes with the inversion.
        EXPECT_EQ(Pixel(5, 4), 1);
        // DrawBoard has to put the solid fill back, or the next filled rectangle drawn by other
        // code would come out dithered.
        EXPECT_EQ(vx().graphics.CurrentFillMask(), SOLID_FILL);
    }
}

// The board's squares as DrawBoard paints them, and then the given labels in black.
void DrawExpectedBoard(ViewerContext& vx, const char* ranks, const char* files) {
    // Builds the reference image from plain rectangles and text, without calling DrawBoard, so the
    // two can be compared pixel by pixel. Both label strings need at least eight characters.
    Graphics& g = vx.graphics;
    DrawTitlePanel(vx.displayView());
    g.SetFillMask(CHECKER_FILL);
    for (int row = 0; row < 8; ++row)
        for (int col = 0; col < 8; ++col) {
            const int x0 = BOARD_LEFT + SQUARE_WIDTH * col, y0 = BOARD_TOP + SQUARE_HEIGHT * row;
            g.SetColour(vx.display.squareColours[row][col]);
            g.Rectangle(RECT_FILLED, x0, y0, x0 + 52, y0 + 19);
            // The border must follow the fill of the same square. Rectangles include both ends, so
            // x0 + 52 is also the next square's left edge. That square's fill covers the shared
            // line and its own border draws it again.
            g.SetColour(0);
            g.Rectangle(RECT_BORDER, x0, y0, x0 + 52, y0 + 19);
        }
    g.SetFillMask(SOLID_FILL);
    for (int i = 0; i < 8; ++i) {
        // Labels step by one square: ranks every 19 pixels down the right side, files every 52
        // along the bottom, the last file starting at 23 + 52 * 7 = 387.
        g.MoveTo(419, 8 + 19 * i);
        g.OutText(std::string(1, ranks[i]));
        g.MoveTo(23 + 52 * i, 153);
        g.OutText(std::string(1, files[i]));
    }
}

TEST_F(BoardTest, LabelsInBothViews) {
    // The comparisons below are about drawn characters, so the test stops here if the font can't
    // be loaded.
    ASSERT_TRUE(LoadFont());
    struct Case {
        int16_t reversed;
        const char *ranks, *files, *lowerFiles;
    } cases[] = {{0, "87654321", "ABCDEFGH", "abcdefgh"}, {1, "12345678", "HGFEDCBA", "hgfedcba"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.ranks);
        // All three references are drawn and copied before DrawBoard runs, since they share its
        // screen.
        DrawExpectedBoard(vx(), c.ranks, c.files);
        const Framebuffer expected = Screen();
        DrawExpectedBoard(vx(), c.ranks, c.lowerFiles);
        const Framebuffer lowerCase = Screen();
        DrawExpectedBoard(vx(), "        ", "        ");
        const Framebuffer unlabelled = Screen();

        // Only the flag is set here. The square colours need no turning, because a half turn maps
        // each square onto one of the same colour.
        vx().display.boardReversed = c.reversed;
        DrawTitlePanel(vx().displayView());
        DrawBoard(vx().displayView());
        EXPECT_EQ(Differences(Screen(), expected), 0);
        EXPECT_GT(Differences(Screen(), lowerCase), 0) << "file labels are upper case";
        // A bound of 96 pixels, an average of six for each of the 16 labels, so a few stray pixels
        // can't pass for labels.
        EXPECT_GT(Differences(Screen(), unlabelled), 16 * 6) << "labels drawn";
        EXPECT_STREQ(vx().display.rankDigits, c.ranks);
        // The stored file letters stay lower case although the board shows them in upper case, so
        // code that reads fileLetters must expect lower case.
        EXPECT_STREQ(vx().display.fileLetters, c.lowerFiles);
    }
}

TEST_F(BoardTest, EveryPieceShowsItsPictureOnBothSquareColours) {
    for (bool swap : {false, true}) {
        // The setting exchanges the white and black picture sets and leaves squareColours alone,
        // so the light or dark choice below is the same in both passes.
        vx().settings.swapColours = swap ? 1 : 0;
        for (PieceCode code : ALL_PIECES) {
            SCOPED_TRACE(testing::Message() << "code " << code << (swap ? " swapped" : ""));
            DrawEmptyBoard();
            // Light and dark squares in rows of both parities.
            for (auto [row, col] : {std::pair{0, 0}, {0, 1}, {5, 3}, {5, 4}}) {
                // Row 5 starts at an odd y, where the dither of an empty square is shifted by one
                // pixel against row 0. The picture is still expected bit for bit as stored,
                // whatever the row.
                DrawPiece(vx().displayView(), code, static_cast<int16_t>(row), static_cast<int16_t>(col));
                const bool light = vx().display.squareColours[row][col] == 1;
                EXPECT_EQ(PictureDifferences(PictureIndex(code, light, swap), row, col), 0) << row << "," << col;
            }
        }
    }
}

TEST_F(BoardTest, CodesWithoutPictureDrawAnEmptySquare) {
    // The values lie just outside the two runs of piece codes, with a negative and a large one
    // added.
    for (PieceCode code : {0, 7, 10, 17, -1, 99}) {
        SCOPED_TRACE(code);
        DrawEmptyBoard();
        // A queen of each colour goes onto a light and a dark square first. If DrawPiece merely
        // ignored an unknown code, the queens would remain and the counts below would not be zero.
        DrawPiece(vx().displayView(), 5, 3, 3);
        DrawPiece(vx().displayView(), 15, 3, 4);
        DrawPiece(vx().displayView(), code, 3, 3);
        DrawPiece(vx().displayView(), code, 3, 4);
        EXPECT_EQ(EmptySquareDifferences(3, 3), 0);
        EXPECT_EQ(EmptySquareDifferences(3, 4), 0);
    }
}

TEST_F(BoardTest, DrawEmptySquareLeavesNoPixelOfThePiece) {
    DrawEmptyBoard();
    const Framebuffer empty = Screen();
    for (PieceCode code : ALL_PIECES) {
        // Light and dark squares at two corners and in the middle, in even and odd rows, so both
        // phases of the dither are restored.
        for (auto [row, col] : {std::pair{0, 0}, {0, 1}, {7, 7}, {7, 6}, {4, 2}, {4, 3}}) {
            DrawPiece(vx().displayView(), code, static_cast<int16_t>(row), static_cast<int16_t>(col));
            DrawEmptySquare(vx().displayView(), static_cast<int16_t>(row), static_cast<int16_t>(col));
            // The whole screen is compared, so damage to a shared outline, a label or a
            // neighbouring square fails as well.
            EXPECT_EQ(Differences(Screen(), empty), 0) << "code " << code << " at " << row << "," << col;
        }
    }
    EXPECT_EQ(vx().graphics.CurrentFillMask(), SOLID_FILL);
}

TEST_F(BoardTest, DrawAllPiecesLeavesEmptySquaresUntouched) {
    DrawEmptyBoard();
    // Marks on every square show which ones were drawn over.
    for (int row = 0; row < 8; ++row)
        for (int col = 0; col < 8; ++col) {
            // A black bar of 11 by 3 pixels inside the square. Redrawing an empty square would
            // wipe it out.
            vx().graphics.SetColour(0);
            vx().graphics.Rectangle(RECT_FILLED, SquareX(col) + 20, SquareY(row) + 8, SquareX(col) + 30, SquareY(row) + 10);
        }
    const Framebuffer marked = Screen();
    test::Data(vx().position).board = {};
    // A negative code counts as nothing to draw: this square lies in the area compared below,
    // where its mark must survive.
    test::Data(vx().position).board[2][2] = -3;
    test::Data(vx().position).board[4][5] = 6;
    DrawAllPieces(vx().displayView(), vx().position);
    // Compares the rows above the king's, down to the pixel just before row 4 starts. The king's
    // own square is checked separately, as its mark must be gone.
    EXPECT_EQ(Differences(Screen(), marked, 0, 0, 639, SquareY(4) - 1), 0);
    EXPECT_EQ(PictureDifferences(PictureIndex(6, vx().display.squareColours[4][5] == 1), 4, 5), 0);
}

// Pictures hold their square's outline and background, and the two sets differ clearly.
TEST_F(BoardTest, PicturesCarryTheirSquare) {
    DrawEmptyBoard();
    for (PieceCode code : ALL_PIECES) {
        for (bool light : {true, false}) {
            SCOPED_TRACE(testing::Message() << "code " << code << (light ? " light" : " dark"));
            const uint8_t* record = BUILTIN_PIECE_IMAGES[PictureIndex(code, light)];
            // Width and height are stored low byte first.
            EXPECT_EQ(record[0] | record[1] << 8, 52);
            EXPECT_EQ(record[2] | record[3] << 8, 19);
            // Row 0 and column 0 are the square's top and left outline, black in each picture.
            // Drawing a piece therefore repaints these two lines as well.
            for (int x = 0; x < SQUARE_WIDTH; ++x) EXPECT_EQ(PictureBit(record, x, 0), 0) << x;
            for (int y = 0; y < SQUARE_HEIGHT; ++y) EXPECT_EQ(PictureBit(record, 0, y), 0) << y;
            // Away from the piece the picture is the square the board draws in row 0.
            const int col = light ? 0 : 1;
            // Five columns at each side are compared with the board's own square. Only a row with
            // an even y fits: 52 is even, so the dither is the same in each column, but 19 is odd,
            // so it shifts from one row to the next.
            for (int y = 1; y < SQUARE_HEIGHT; ++y)
                for (int x : {1, 2, 3, 4, 5, 47, 48, 49, 50, 51})
                    EXPECT_EQ(PictureBit(record, x, y), EmptyBoardPixel(vx().display, SquareX(col) + x, SquareY(0) + y))
                        << x << "," << y;
        }
    }
    auto whitePixels = [](const uint8_t* record) {
        int n = 0;
        for (int y = 0; y < SQUARE_HEIGHT; ++y)
            for (int x = 0; x < SQUARE_WIDTH; ++x) n += PictureBit(record, x, y);
        return n;
    };
    // Adding 10 gives Black's piece of the same kind. White's picture must have at least 41 more
    // white pixels, on light and on dark squares.
    for (PieceCode code = 1; code <= 6; ++code)
        for (bool light : {true, false})
            EXPECT_GT(whitePixels(BUILTIN_PIECE_IMAGES[PictureIndex(code, light)]),
                      whitePixels(BUILTIN_PIECE_IMAGES[PictureIndex(code + 10, light)]) + 40)
                << code;
    // No two pieces look alike on the same square colour.
    for (PieceCode a : ALL_PIECES)
        for (PieceCode b : ALL_PIECES)
            for (bool light : {true, false}) {
                // Takes each pair once and skips a piece against itself: 66 pairs on two square
                // colours.
                if (a >= b) continue;
                EXPECT_NE(std::memcmp(BUILTIN_PIECE_IMAGES[PictureIndex(a, light)],
                                      BUILTIN_PIECE_IMAGES[PictureIndex(b, light)], PIECE_IMAGE_BYTES),
                          0);
            }
}

TEST(PieceFile, BuildWritesTheBuiltInPictures) {
    std::ifstream in(BinDir() + "/chess.fnt", std::ios::binary);
    ASSERT_TRUE(in) << "chess.fnt beside the programs";
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // There are 36 records of 137 bytes each, a 4-byte header and 19 rows of 7 bytes. The size is
    // asserted first because the comparison reads that many bytes from both sides.
    ASSERT_EQ(bytes.size(), 36u * 137u);
    EXPECT_EQ(std::memcmp(bytes.data(), BUILTIN_PIECE_IMAGES, bytes.size()), 0);
}

// LoadPieceImages runs in a directory of the test's making.
class PieceLoadTest : public DisplayTest {
protected:
    // The old directory is stored before the body changes into the new one. The destructor changes
    // back before its members are destroyed, so dir_ is no longer the working directory when it
    // goes.
    PieceLoadTest() : saved_(std::filesystem::current_path()) { std::filesystem::current_path(dir_.Path()); }
    ~PieceLoadTest() override { std::filesystem::current_path(saved_); }

    // A record with a valid header and every picture byte set to the fill. Passing another width
    // or height makes one whose size doesn't fit the board.
    static std::string Record(uint8_t fill, int width = 52, int height = 19) {
        std::string r(137, static_cast<char>(fill));
        r[0] = static_cast<char>(width);
        r[1] = 0;
        r[2] = static_cast<char>(height);
        r[3] = 0;
        return r;
    }
    // Which slots hold the built-in picture, and which the given fill byte.
    void ExpectSlots(const std::vector<int>& fromFile, uint8_t fill) {
        const DisplayState& d = vx().display;
        // Asserted rather than expected, as the loop below indexes all 36 slots.
        ASSERT_EQ(d.pieceImageSet.size(), 36u);
        for (int i = 0; i < 36; ++i) {
            SCOPED_TRACE(i);
            EXPECT_TRUE(d.pieceImageLoaded[i]);
            const bool own = std::find(fromFile.begin(), fromFile.end(), i) != fromFile.end();
            const std::string expected = own ? Record(fill) : std::string(reinterpret_cast<const char*>(BUILTIN_PIECE_IMAGES[i]), 137);
            EXPECT_EQ(std::memcmp(d.pieceImageSet[i].data(), expected.data(), 137), 0);
            EXPECT_EQ(d.pieceImageSet[i][137], own ? 0 : 0);
        }
    }

    TempDir dir_;
    std::filesystem::path saved_;
};

TEST_F(PieceLoadTest, WithoutTheFileEverySlotHoldsTheBuiltInPicture) {
    LoadPieceImages(vx().display);
    ExpectSlots({}, 0);
}

TEST_F(PieceLoadTest, FullFileReplacesEveryPicture) {
    std::string file;
    for (int i = 0; i < 36; ++i) file += Record(0x5A);
    dir_.Write("chess.fnt", file);
    LoadPieceImages(vx().display);
    std::vector<int> all;
    for (int i = 0; i < 36; ++i) all.push_back(i);
    ExpectSlots(all, 0x5A);
    // The loaded picture is what the board shows.
    DrawPiece(vx().displayView(), 16, 0, 0);
    // 0x5A is 01011010, so the second pixel is white and the third black. This is the picture's
    // top row, which is all black in the built-in pictures, so the white pixel can only come from
    // the file.
    EXPECT_EQ(Pixel(BOARD_LEFT + 1, BOARD_TOP), 1);  // bit 6 of 0x5A
    EXPECT_EQ(Pixel(BOARD_LEFT + 2, BOARD_TOP), 0);
}

TEST_F(PieceLoadTest, ShortFileAndBadRecordsKeepTheBuiltInPictures) {
    // Two whole records, one of another size, then half a record.
    dir_.Write("chess.fnt", Record(0x33) + Record(0x33) + Record(0x33, 40, 19) + Record(0x33).substr(0, 60));
    LoadPieceImages(vx().display);
    // Slot 2 rejects the record of width 40 and slot 3 has only 60 bytes to read. Whole records
    // are compared, so a slot filled in part would fail too.
    ExpectSlots({0, 1}, 0x33);
}

// A FIFO or a device in the file's place is never opened (a FIFO would block the start-up).
TEST_F(PieceLoadTest, AFifoOrADeviceInTheFilesPlaceGivesTheBuiltInPictures) {
    // Nothing writes to the FIFO, so a loader that opened it for reading in the usual way would
    // hang the test instead of failing it.
    ASSERT_EQ(::mkfifo("chess.fnt", 0600), 0);
    LoadPieceImages(vx().display);
    ExpectSlots({}, 0);
    std::filesystem::remove("chess.fnt");
    // The link leads to a device that yields zeros without end, so the check has to look at the
    // link's target and not at the link itself.
    std::filesystem::create_symlink("/dev/zero", "chess.fnt");
    LoadPieceImages(vx().display);
    ExpectSlots({}, 0);
}

// The squares a half-move reports are drawn from the Board as it now is, in either view.
TEST_F(BoardTest, ChangedSquaresAreDrawnAsTheBoardNowHoldsThem) {
    PositionState& p = vx().position;
    for (int16_t reversed : {0, 1}) {
        SCOPED_TRACE(reversed);
        vx().display.boardReversed = reversed;
        // Set anew for each view, because the moves below change the Board.
        test::Data(p).board = initialPosition;
        DrawEmptyBoard();
        DrawAllPieces(vx().displayView(), vx().position);
        // e2-e4, then the e4 pawn onto d7 (a capture overwrites).
        struct Case {
            Square from, to;
        } cases[] = {{{4, 6}, {4, 4}}, {{4, 4}, {3, 1}}};
        // The order matters: the second move starts from e4, where the first one put the pawn. A
        // Square is {column, row}, while the Board is indexed by row and then column.
        for (const Case& c : cases) {
            test::Data(p).board[c.to.row][c.to.col] = p.At(c.from);
            test::Data(p).board[c.from.row][c.from.col] = EMPTY;
            BoardChange change;
            change.Add(c.from);
            change.Add(c.to);
            RedrawChangedSquares(vx().displayView(), vx().position, change);
            // The change is reported in Board squares, but pixels are checked where the view shows
            // them. With the board turned, e4 = {4, 4} appears at {3, 3}.
            const Square from = ScreenSquare(vx().display, c.from), to = ScreenSquare(vx().display, c.to);
            EXPECT_EQ(EmptySquareDifferences(from.row, from.col), 0);
            EXPECT_EQ(PictureDifferences(PictureIndex(PAWN, vx().display.squareColours[to.row][to.col] == 1), to.row, to.col), 0);
        }
    }
}

// Screen squares of the turned view are the Board's squares turned half round.
TEST_F(BoardTest, ScreenSquaresFollowTheView) {
    int16_t col = -1, row = -1;
    // The lookup gives Board coordinates, column 4 and row 6 for e2, whichever way the view is
    // turned. ScreenSquare then takes each from 7 when it is: {7 - 4, 7 - 6} = {3, 1}.
    ASSERT_TRUE(LookUpSquare('e', '2', col, row));
    EXPECT_EQ(ScreenSquare(vx().display, {col, row}), (Square{4, 6}));
    vx().display.boardReversed = 1;
    EXPECT_EQ(ScreenSquare(vx().display, {col, row}), (Square{3, 1}));
}

TEST_F(BoardTest, EnPassantTakesThePawnBehindTheDestination) {
    DrawEmptyBoard();
    PositionState& p = vx().position;
    struct Case {
        int side, fromRow, fromCol, toRow, toCol, pawnRow;
        PieceCode taken;
        const char* text;
    } cases[] = {
        {0, 3, 4, 2, 3, 3, 11, "e5-d6"},  // White e5xd6: the pawn on d5
        {1, 4, 2, 5, 1, 4, 1, "c4-b3"},   // Black c4xb3: the pawn on b4
    };
    for (const Case& c : cases) {
        test::Data(p).board = {};
        // The Board holds only the two kings, on h1 and h8, and the two pawns. The capturing pawn
        // has the opposite colour to the taken one.
        test::Data(p).board[7][7] = KING;
        test::Data(p).board[0][7] = KING + BLACK_OFFSET;
        test::Data(p).board[c.pawnRow][c.toCol] = c.taken;
        test::Data(p).board[c.fromRow][c.fromCol] = c.taken == 1 ? 11 : 1;
        DrawAllPieces(vx().displayView(), vx().position);
        test::Data(p).halfMoveSide = static_cast<int16_t>(c.side);
        test::Data(p).moveNumber = 7;
        // The opponent's last half-move was a two-square advance.
        test::Data(p).records[c.side == 0 ? 5 : 6][c.side == 0 ? 1 : 0].tag = TAG_TWO_SQUARE_BASE + c.toCol;
        SetText(c.side == 0 ? vx().game.whiteMoves[6] : vx().game.blackMoves[6], c.text);
        const HalfMoveResult result = PlayHalfMove(p, vx().game);
        ASSERT_TRUE(result.verdict.Played());
        RedrawChangedSquares(vx().displayView(), vx().position, result.change);
        EXPECT_EQ(p.board()[c.pawnRow][c.toCol], 0);
        EXPECT_EQ(p.capturedPieces(6, c.side), c.taken);
        EXPECT_EQ(result.change.captured, c.taken);
        // The pawn's square is reported apart from the destination: for e5-d6 it is {3, 3}, which
        // is d5. Without it the redraw would leave the captured pawn on the screen.
        EXPECT_EQ(result.change.enPassantPawn, (Square{static_cast<int16_t>(c.toCol), static_cast<int16_t>(c.pawnRow)}));
        EXPECT_EQ(EmptySquareDifferences(c.pawnRow, c.toCol), 0);
        EXPECT_EQ(EmptySquareDifferences(c.fromRow, c.fromCol), 0);
    }
    EXPECT_EQ(vx().display.squareColours[3][3], 1);  // d5 is drawn as an empty light square
}

TEST_F(BoardTest, PromotionLetterChoosesThePiece) {
    struct Case {
        int side;
        char letter;
        PieceCode expected;
    } cases[] = {{0, 'N', 3}, {1, 'r', 12}, {0, ' ', 5}, {1, 'b', 14}, {0, 'Q', 5}, {1, 'x', 15}, {0, 'B', 4}};
    PositionState& p = vx().position;
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.side << " '" << c.letter << "'");
        DrawEmptyBoard();
        test::Data(p).board = {};
        test::Data(p).board[7][0] = KING;
        test::Data(p).board[0][0] = KING + BLACK_OFFSET;
        test::Data(p).moveNumber = 30;
        test::Data(p).halfMoveSide = static_cast<int16_t>(c.side);
        // The pawn stands one step from its last rank, row 1 for White and row 6 for Black. Move
        // 30 is read from index 29 of the move and promotion lists.
        test::Data(p).board[c.side == 0 ? 1 : 6][4] = c.side == 0 ? 1 : 11;
        SetText(c.side == 0 ? vx().game.whiteMoves[29] : vx().game.blackMoves[29], c.side == 0 ? "e7-e8" : "e2-e1");
        (c.side == 0 ? vx().game.whitePromotions : vx().game.blackPromotions)[29][0] = c.letter;
        const HalfMoveResult result = PlayHalfMove(p, vx().game);
        ASSERT_TRUE(result.verdict.Played());
        RedrawChangedSquares(vx().displayView(), vx().position, result.change);
        EXPECT_EQ(p.board()[p.toRow()][p.toCol()], c.expected);
        EXPECT_EQ(result.change.promoted, c.expected);
        // The half-move's tag records the piece chosen, so the promotion can be read back later
        // without the letter.
        EXPECT_EQ(p.halfMoveTags(29, c.side), c.expected);
        EXPECT_EQ(PictureDifferences(PictureIndex(c.expected, vx().display.squareColours[p.toRow()][4] == 1), p.toRow(), 4), 0);
    }
}

TEST_F(BoardTest, RedrawSquareDrawsOverWhateverWasThere) {
    DrawEmptyBoard();
    DrawAllPieces(vx().displayView(), vx().position);
    test::Data(vx().position).board[7][6] = 13;  // a black knight where the white one stood
    // The same square as board[7][6] above, g1, written column first.
    RedrawSquare(vx().displayView(), vx().position, {6, 7});
    EXPECT_EQ(PictureDifferences(PictureIndex(13, vx().display.squareColours[7][6] == 1), 7, 6), 0);
    test::Data(vx().position).board[7][6] = 0;
    RedrawSquare(vx().displayView(), vx().position, {6, 7});
    EXPECT_EQ(EmptySquareDifferences(7, 6), 0);
}

TEST_F(BoardTest, ReverseBoardTwiceGivesEverythingBack) {
    PositionState& p = vx().position;
    const DisplayState& d = vx().display;
    // Plays e2-e4 and Ng8-f6 directly on the Board. The position is no longer symmetrical, so a
    // wrongly turned square shows up.
    test::Data(p).board[6][4] = 0;
    test::Data(p).board[4][4] = 1;
    test::Data(p).board[0][6] = 0;
    test::Data(p).board[2][5] = 13;
    RedrawScreen(vx().displayView(), vx().position, vx().game);
    const Framebuffer before = Screen();
    const Board board = p.board();
    const auto colours = vx().display.squareColours;

    ReverseBoard(vx().displayView(), vx().position);
    EXPECT_EQ(d.boardReversed, 1);
    EXPECT_STREQ(d.rankDigits, "12345678");
    EXPECT_STREQ(d.fileLetters, "hgfedcba");
    EXPECT_EQ(p.board(), board) << "turning is the display's: the Board stays as White sees it";
    EXPECT_EQ(vx().display.squareColours[0][0], colours[7][7]);
    // The top-left square shows what stood at the bottom right.
    EXPECT_EQ(PictureDifferences(PictureIndex(board[7][7], colours[7][7] == 1), 0, 0), 0);
    // The pawn on e4, row 4 and column 4 of the Board, appears at row 3 and column 3 of the turned
    // screen.
    EXPECT_EQ(PictureDifferences(PictureIndex(1, vx().display.squareColours[3][3] == 1), 3, 3), 0);
    EXPECT_GT(Differences(Screen(), before), 0);

    ReverseBoard(vx().displayView(), vx().position);
    EXPECT_EQ(d.boardReversed, 0);
    EXPECT_STREQ(d.rankDigits, "87654321");
    EXPECT_STREQ(d.fileLetters, "abcdefgh");
    EXPECT_EQ(p.board(), board);
    EXPECT_EQ(vx().display.squareColours, colours);
    EXPECT_EQ(Differences(Screen(), before), 0);
}

TEST_F(BoardTest, SwappedColoursShowTheOtherSetsPictures) {
    InvertSquareColours(vx().display);
    // The picture sets and the square colours are separate settings, and the test changes both.
    vx().settings.swapColours = 1;
    EXPECT_EQ(vx().display.squareColours[0][0], 0);
    EXPECT_EQ(vx().display.squareColours[0][1], 1);
    RedrawScreen(vx().displayView(), vx().position, vx().game);
    // The white king on e1 (light after the inversion) shows the black king's light picture.
    EXPECT_EQ(vx().display.squareColours[7][4], 1);
    // The picture numbers are written out here instead of being taken from PictureIndex, so a
    // change to the rows of pieceImageTable can't alter the expected result along with the drawn
    // one.
    EXPECT_EQ(PictureDifferences(17, 7, 4), 0);
    // The black rook on a8 (now dark) shows the white rook's dark picture.
    EXPECT_EQ(PictureDifferences(35, 0, 0), 0);
}

}  // namespace
}  // namespace vx::test
