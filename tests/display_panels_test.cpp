// The move panel, the title panel and the comment area on the headless screen.
#include <cstring>

#include "tests/display_test_fixture.h"
#include "viewer/display/panels.h"
#include "viewer/control/stepping.h"
#include "tests/support/position_access.h"

namespace vx::test {
namespace {

// Compares what the panel functions draw with pictures made from plain graphics calls on the same
// headless screen. Because there is only one screen, a picture to be kept is held as a Framebuffer
// copy, and the screen is cleared, whitened or put back before the next drawing. A white fill
// beforehand shows how far a function blacks out and where it stops. Tests set the position and
// the game record directly in the context; move slots count from 0, so slot 11 holds move 12.
template <int N>
void SetText(TextSlot<N>& slot, const char* text) {
    // At most N - 1 characters are copied, so a longer text is cut and the slot's last byte stays
    // as Clear left it.
    slot.Clear();
    std::memcpy(slot.text, text, std::min<size_t>(std::strlen(text), N - 1));
}

// Gives every move slot a number and a plain pair of moves, so a test need only change the slots
// it looks at. The notes are not filled in here.
class PanelTest : public DisplayTest {
protected:
    explicit PanelTest(int16_t mode = MODE_CGA_HIRES) : DisplayTest(mode) {
        EXPECT_TRUE(LoadFont()) << "COURIER.FON from the build";
        for (int k = 0; k < MoveSlots(vx().game); ++k) {
            vx().game.moveNumbers[k] = static_cast<int16_t>(k + 1);
            SetText(vx().game.whiteMoves[k], "e2-e4");
            SetText(vx().game.blackMoves[k], "e7-e5");
        }
    }

    // The screen after only `text` is written in white at (x, y) on black.
    Framebuffer TextAlone(int x, int y, const std::string& text) {
        // Has to be a copy: Screen() returns a reference to the live screen, which the next lines
        // overwrite.
        const Framebuffer saved = Screen();
        graphics_.ClearScreen();
        graphics_.SetColour(1);
        graphics_.MoveTo(x, y);
        graphics_.OutText(text);
        Framebuffer out = Screen();
        RestoreScreen(saved);
        return out;
    }
    void RestoreScreen(const Framebuffer& f) {
        // The image is a four-byte header, width then height with the low byte first, followed by
        // rows of one bit per pixel. A width of 640 is stored as 0x80, 0x02 and gives rows of 80
        // bytes.
        std::vector<uint8_t> image(static_cast<size_t>(Graphics::ImageSize(0, 0, f.width - 1, f.height - 1)));
        image[0] = static_cast<uint8_t>(f.width & 0xFF);
        image[1] = static_cast<uint8_t>(f.width >> 8);
        image[2] = static_cast<uint8_t>(f.height & 0xFF);
        image[3] = static_cast<uint8_t>(f.height >> 8);
        const int rowBytes = (f.width + 7) / 8;
        // The leftmost pixel of a byte is its highest bit: x = 10 goes to byte 1 with mask 0x20.
        // Black pixels need no step, since the vector starts out zeroed.
        for (int y = 0; y < f.height; ++y)
            for (int x = 0; x < f.width; ++x)
                if (f.At(x, y)) image[4 + y * rowBytes + x / 8] |= static_cast<uint8_t>(0x80 >> (x % 8));
        // Replacing, and not combining, is what turns pixels drawn since the copy black again.
        graphics_.PutImage(0, 0, image.data(), image.size(), PUT_REPLACE);
    }
    void FillWhite() {
        graphics_.SetColour(1);
        graphics_.Rectangle(RECT_FILLED, 0, 0, Screen().width - 1, Screen().height - 1);
    }
    // Both corners belong to the rectangle.
    bool AllBlack(int x1, int y1, int x2, int y2) const {
        for (int y = y1; y <= y2; ++y)
            for (int x = x1; x <= x2; ++x)
                if (Pixel(x, y)) return false;
        return true;
    }
};

// The number takes three columns and two blanks follow; White's move with its note fills nine
// more, which makes the 14 characters of a half line. Black's eight bring it to 22. A shorter text
// such as "MATE " is padded, so a line always covers the one written there before.
TEST_F(PanelTest, LineTextsAreFixedWidth) {
    GameRecord& game = vx().game;
    game.moveNumbers[11] = 12;
    SetText(game.whiteMoves[11], "e4xd5");
    SetText(game.whiteNotes[11], "+");
    SetText(game.blackMoves[11], "c8-g4");
    SetText(game.blackNotes[11], "");
    SetText(game.whiteMoves[99], "MATE ");
    struct Case {
        int16_t k;
        PanelHalves halves;
        const char* expected;
    } cases[] = {
        {11, BOTH_HALVES, " 12  e4xd5+   c8-g4   "},
        {11, WHITE_HALF_ONLY, " 12  e4xd5+   "},
        {0, BOTH_HALVES, "  1  e2-e4    e7-e5   "},
        {99, WHITE_HALF_ONLY, "100  MATE     "},
    };
    for (const Case& c : cases) EXPECT_EQ(PanelLineText(vx().game, c.k, c.halves), c.expected);
    EXPECT_EQ(std::strlen(cases[0].expected), 22u);
}

TEST_F(PanelTest, PanelLinesAreWrittenAndErasedInPlace) {
    graphics_.ClearScreen();
    DrawPanelLine(vx().displayView(), vx().game, 11, 3, BOTH_HALVES);
    // Without a font that draws, both sides of the next comparison would be blank and it would
    // pass.
    EXPECT_GT(Differences(Screen(), TextAlone(0, 0, "")), 100) << "the font draws";
    EXPECT_EQ(Differences(Screen(), TextAlone(436, 30, PanelLineText(vx().game, 11, BOTH_HALVES))), 0);

    // White's half first, then the whole line over it, as stepping does.
    ClearMovePanel(vx().displayView());
    DrawPanelLine(vx().displayView(), vx().game, 4, 0, WHITE_HALF_ONLY);
    EXPECT_EQ(Differences(Screen(), TextAlone(436, 0, PanelLineText(vx().game, 4, WHITE_HALF_ONLY))), 0);
    // Nothing is erased in between: the full line must leave exactly the pixels it would leave on
    // a black screen.
    DrawPanelLine(vx().displayView(), vx().game, 4, 0, BOTH_HALVES);
    EXPECT_EQ(Differences(Screen(), TextAlone(436, 0, PanelLineText(vx().game, 4, BOTH_HALVES))), 0);

    FillWhite();
    ErasePanelLine(vx().displayView(), 3);
    EXPECT_TRUE(AllBlack(436, 30, 620, 40));
    EXPECT_EQ(Pixel(435, 35), 1);
    EXPECT_EQ(Pixel(621, 35), 1);
    EXPECT_EQ(Pixel(500, 29), 1);
    EXPECT_EQ(Pixel(500, 41), 1);

    FillWhite();
    ClearMovePanel(vx().displayView());
    EXPECT_TRUE(AllBlack(436, 0, 620, 100));
    EXPECT_EQ(Pixel(435, 50), 1);
    EXPECT_EQ(Pixel(621, 50), 1);
    EXPECT_EQ(Pixel(500, 101), 1);
}

TEST_F(PanelTest, PageRedrawShowsTheTenMovesEndingWithTheCurrentOne) {
    for (int k = 0; k < MoveSlots(vx().game); ++k) vx().game.moveNumbers[k] = static_cast<int16_t>(k + 1);
    test::Data(vx().position).moveNumber = 1;
    ClearMovePanel(vx().displayView());
    const Framebuffer blank = Screen();
    RedrawPanelPage(vx().displayView(), vx().position, vx().game);
    // With move 1 current, the redraw leaves the panel blank.
    EXPECT_EQ(Differences(Screen(), blank), 0);

    test::Data(vx().position).moveNumber = 20;
    test::Data(vx().position).halfMoveSide = 1;
    RedrawPanelPage(vx().displayView(), vx().position, vx().game);
    graphics_.ClearScreen();
    graphics_.SetColour(1);
    // Move 20 is slot 19, so the page runs from slot 10 to slot 19, moves 11 to 20, at y = 0 to
    // 90.
    for (int i = 0; i < 10; ++i) {
        graphics_.MoveTo(436, i * 10);
        graphics_.OutText(PanelLineText(vx().game, static_cast<int16_t>(10 + i), BOTH_HALVES));
    }
    const Framebuffer expected = Screen();
    // Takes the hand-written lines off again; if they stayed, the comparison would hold even for a
    // redraw that drew nothing.
    ClearMovePanel(vx().displayView());
    RedrawPanelPage(vx().displayView(), vx().position, vx().game);
    EXPECT_EQ(Differences(Screen(), expected), 0);
}

TEST_F(PanelTest, TitlePanelAndBoardArea) {
    FillWhite();
    DrawTitlePanel(vx().displayView());
    Framebuffer expected;
    {
        graphics_.ClearScreen();
        graphics_.SetColour(1);
        for (int k = 0; k < 5; ++k) {
            graphics_.MoveTo(444, 110 + 10 * k);
            graphics_.OutText(TITLE_LINES[k]);
        }
        graphics_.Rectangle(RECT_FILLED, 0, 0, 431, 162);
        expected = Screen();
    }
    DrawTitlePanel(vx().displayView());
    EXPECT_EQ(Differences(Screen(), expected), 0);
    // The white board area alone is 432 * 163 = 70416 pixels, above the limit of 69822, so a
    // missing area cannot pass.
    EXPECT_GT(Differences(Screen(), TextAlone(0, 0, "")), 431 * 162);
    EXPECT_STREQ(TITLE_LINES[3], "(c) 2026 VX Project");
    // From x = 444 there is room for 24 characters of 8 pixels: 444 + 192 = 636.
    for (const char* line : TITLE_LINES) EXPECT_LE(444 + 8 * static_cast<int>(std::strlen(line)), 640) << line;
}

// Comment lines: ahead of the first move, none, and more than three.
class CommentAreaTest : public PanelTest {
protected:
    CommentAreaTest() : PanelTest(MODE_HERCULES) {
        for (int i = 0; i < 6; ++i) {
            CommentLine line;
            SetText(line, ("Comment line " + std::to_string(i) + " with some words").c_str());
            vx().game.commentLines.push_back(line);
        }
        // Entry 0 holds the lines ahead of the first move, and entry 3 belongs to move 3. This
        // differs from the move slots, where move 3 is slot 2. The inner index is the side, 0 for
        // White and 1 for Black.
        CommentIndexEntry& start = vx().game.commentIndex[0];
        start.hasComment[0] = 1, start.firstLine[0] = 0, start.lineCount[0] = 1;
        CommentIndexEntry& third = vx().game.commentIndex[3];
        third.hasComment[1] = 1, third.firstLine[1] = 1, third.lineCount[1] = 5;
    }
    // Leaves its picture on the screen as well as returning it, so the caller must paint over it
    // before drawing the real one.
    Framebuffer Expected(const std::vector<int>& lines) {
        FillWhite();
        graphics_.SetColour(0);
        graphics_.Rectangle(RECT_FILLED, 0, 170, 719, 347);
        graphics_.SetColour(1);
        for (size_t i = 0; i < lines.size(); ++i) {
            graphics_.MoveTo(0, 170 + 10 * static_cast<int>(i));
            graphics_.OutText(vx().game.commentLines[lines[i]].c_str());
        }
        return Screen();
    }
};

TEST_F(CommentAreaTest, ShowsAtMostThreeLinesOfTheCurrentHalfMove) {
    struct Case {
        int16_t side, move;
        std::vector<int> lines;
    } cases[] = {
        {-1, 1, {0}},        // before the first half-move: the lines ahead of move 1
        {1, 3, {1, 2, 3}},   // five lines given, three shown
        {0, 3, {}},          // White's half has none: the area stays black
        {0, 100, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.side << " " << c.move);
        const Framebuffer expected = Expected(c.lines);
        // Wipes the expected picture, so that the area must blacken its own background and write
        // its own lines.
        FillWhite();
        test::Data(vx().position).halfMoveSide = c.side;
        test::Data(vx().position).moveNumber = c.move;
        DrawCommentArea(vx().displayView(), vx().position, vx().game);
        EXPECT_EQ(Differences(Screen(), expected), 0);
        EXPECT_TRUE(AllBlack(0, 200, 719, 347));
        EXPECT_EQ(Pixel(0, 169), 1);
    }
}

TEST_F(PanelTest, ResetGameStartsAgainWithABlankMovePanel) {
    PositionState& p = vx().position;
    // Each value set here differs from its starting value, so a field that the reset passes over
    // shows up below.
    test::Data(p).board = {};
    test::Data(p).moveNumber = 33;
    test::Data(p).halfMoveSide = 1;
    vx().display.boardReversed = 1;
    vx().display.panelLine = 6;
    vx().autoPlay = 1;
    FillWhite();
    ResetGame(vx());
    EXPECT_EQ(p.board(), initialPosition);
    EXPECT_EQ(p.moveNumber(), 1);
    EXPECT_EQ(p.halfMoveSide(), -1);
    EXPECT_EQ(vx().display.boardReversed, 0);
    EXPECT_EQ(vx().display.panelLine, 0);
    EXPECT_EQ(vx().autoPlay, 0);
    // Reaches column 639, while ClearMovePanel stops at 620, so the reset has to black out more
    // than that call does.
    EXPECT_TRUE(AllBlack(436, 0, 639, 100));
    EXPECT_STREQ(vx().display.fileLetters, "abcdefgh");
}

// Stepping into move 11 starts a new page; stepping back out of it brings the old one back.
TEST_F(PanelTest, PagesTurnAtMoveEleven) {
    GameRecord& game = vx().game;
    // The knights go out on odd moves and return on even ones, which gives twelve playable moves
    // without any captures.
    for (int k = 0; k < 12; ++k) {
        SetText(game.whiteMoves[k], k % 2 == 0 ? "g1-f3" : "f3-g1");
        SetText(game.blackMoves[k], k % 2 == 0 ? "g8-f6" : "f6-g8");
    }
    for (int k = 12; k < MoveSlots(game); ++k) game.moveNumbers[k] = 0;
    SetText(game.whiteNotes[9], "!");

    // Draws on the live screen and clears only the move panel, so callers copy the screen first
    // and compare just the panel's rectangle.
    auto expectedPanel = [&](int first, int count, PanelHalves lastHalves) {
        ClearMovePanel(vx().displayView());
        for (int i = 0; i < count; ++i)
            DrawPanelLine(vx().displayView(), vx().game, static_cast<int16_t>(first + i), static_cast<int16_t>(i),
                          i == count - 1 ? lastHalves : BOTH_HALVES);
        return Screen();
    };
    ResetGame(vx());
    // The first step plays White's move 1 and every two steps add a move, so step 21 is White's
    // half of move 11.
    for (int i = 0; i < 21; ++i) NextMove(vx());
    ASSERT_EQ(vx().position.moveNumber(), 11);
    ASSERT_EQ(vx().position.halfMoveSide(), 0);
    EXPECT_EQ(vx().display.panelLine, 0);
    const Framebuffer pageTwo = Screen();
    EXPECT_EQ(Differences(pageTwo, expectedPanel(10, 1, WHITE_HALF_ONLY), 436, 0, 639, 100), 0);

    // Puts page two back in place of the expected panel, because PreviousMove must start from the
    // screen that stepping left.
    RestoreScreen(pageTwo);
    PreviousMove(vx());
    EXPECT_EQ(vx().position.moveNumber(), 10);
    // Move 10 is the last of the page's ten lines, which count from 0.
    EXPECT_EQ(vx().display.panelLine, 9);
    const Framebuffer pageOne = Screen();
    EXPECT_EQ(Differences(pageOne, expectedPanel(0, 10, BOTH_HALVES), 436, 0, 639, 100), 0);
}

}  // namespace
}  // namespace vx::test
