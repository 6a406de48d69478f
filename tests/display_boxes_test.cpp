// Pop-up boxes on the headless screen: what they draw, the keys they take, and that they
// put back every pixel they covered.
#include <cstring>
#include <functional>
#include <random>

#include "tests/display_test_fixture.h"
#include "viewer/display/boxes.h"
#include "viewer/display/panels.h"

namespace vx::test {
namespace {

// Pop-up boxes are opened here with scripted key codes, and the pixels they leave are compared
// with pixels taken before, while and after they show. Keys queued in console_.keys feed a box,
// and console_.screens collects the screen at each wait for a code, so Shown() is the box before
// it has taken anything. AllBoxes supplies one list of boxes for the restore test, while the other
// tests pin exact corners, texts, bells and results. Keys must be queued before a box is opened,
// and old screens cleared wherever a test opens more than one box and looks at Shown().
class BoxTest : public DisplayTest {
protected:
    BoxTest() { EXPECT_TRUE(LoadFont()) << "COURIER.FON from the build"; }

    // Random pixels everywhere, so a pixel put back wrong shows.
    void FillWithNoise(unsigned seed) {
        const Framebuffer& f = Screen();
        std::vector<uint8_t> image(static_cast<size_t>(Graphics::ImageSize(0, 0, f.width - 1, f.height - 1)));
        std::mt19937 random(seed);
        for (auto& b : image) b = static_cast<uint8_t>(random());
        // The first four bytes are the image header, width then height, low byte first, so they
        // are written after the noise. Left random, they would give PutImage a wrong size. A width
        // of 640 becomes 0x80, 0x02.
        image[0] = static_cast<uint8_t>(f.width & 0xFF);
        image[1] = static_cast<uint8_t>(f.width >> 8);
        image[2] = static_cast<uint8_t>(f.height);
        image[3] = 0;
        graphics_.PutImage(0, 0, image.data(), image.size(), PUT_REPLACE);
    }

    // The screen while the box waited for its first key.
    const Framebuffer& Shown() const { return console_.screens.at(0); }

    // Leftmost column of a white pixel in the rows, or -1.
    static int LeftmostWhite(const Framebuffer& f, int x1, int y1, int x2, int y2) {
        // Columns are the outer loop, so the first hit is the leftmost whatever its row. Both ends
        // of each range are included.
        for (int x = x1; x <= x2; ++x)
            for (int y = y1; y <= y2; ++y)
                if (f.At(x, y)) return x;
        return -1;
    }
};

// One box to open: the codes that must close it with none left over, and the rectangle it may
// cover. The rectangle is a function because it depends on the display state of the fixture's
// context.
struct BoxCase {
    const char* name;
    std::function<void(ViewerContext&)> open;
    std::vector<int16_t> keys;
    std::function<BoxRect(const ViewerContext&)> rect;
};

std::vector<BoxCase> AllBoxes() {
    std::vector<BoxCase> cases;
    // Both end names are included, and the same number indexes MessageTable, so the enumerators
    // must stay consecutive and in table order.
    for (int m = MSG_INVALID_MOVE; m <= MSG_NOT_SHOWN; ++m) {
        const auto name = static_cast<MessageName>(m);
        // The lambdas capture by value because they run after the loop has ended and its variables
        // are gone.
        cases.push_back({MessageTable[m], [name](ViewerContext& vx) { ShowMessage(vx.displayView(), name); }, {'x'},
                         [m](const ViewerContext& vx) { return OneLineBoxRect(vx.display, static_cast<int>(std::strlen(MessageTable[m]))); }});
    }
    // An arrow key arrives as two codes, 0 and then the scan code. A box that took only the 0
    // would leave SCAN_DOWN in the queue and fail the check for an empty one.
    cases.push_back({"message closed by an arrow key", [](ViewerContext& vx) { ShowMessage(vx.displayView(), MSG_MARKED); }, {0, SCAN_DOWN},
                     [](const ViewerContext& vx) { return OneLineBoxRect(vx.display, 22); }});
    cases.push_back({"help", [](ViewerContext& vx) { ShowHelp(vx.displayView()); }, {0, SCAN_F1},
                     [](const ViewerContext& vx) { return HelpBoxRect(vx.display); }});
    // The q is refused and the box has to stay open for the y. The question has 25 characters,
    // which sets the box width.
    cases.push_back({"exit question", [](ViewerContext& vx) { AskYesNo(vx.displayView(), "Exit Game Viewing? Y or N"); }, {'q', 'y'},
                     [](const ViewerContext& vx) { return OneLineBoxRect(vx.display, 25); }});
    cases.push_back({"blank question", [](ViewerContext& vx) { AskYesNo(vx.displayView(), " "); }, {'n'},
                     [](const ViewerContext& vx) { return OneLineBoxRect(vx.display, 1); }});
    cases.push_back({"go-to prompt accepted", [](ViewerContext& vx) { AskMoveNumber(vx.displayView()); }, {'1', '2', KEY_ENTER},
                     [](const ViewerContext& vx) { return OneLineBoxRect(vx.display, 28); }});
    // The fourth digit wraps to the first cell, and Backspace, Left and Home then redraw the field
    // in other ways before Esc leaves it. None of that drawing may survive the box.
    cases.push_back({"go-to prompt left", [](ViewerContext& vx) { AskMoveNumber(vx.displayView()); },
                     {'1', '2', '3', '4', KEY_BACKSPACE, 0, SCAN_LEFT, 0, SCAN_HOME, KEY_ESC},
                     [](const ViewerContext& vx) { return OneLineBoxRect(vx.display, 28); }});
    return cases;
}

TEST_F(BoxTest, EveryBoxPutsBackEveryPixelItCovered) {
    unsigned seed = 1;
    for (const BoxCase& c : AllBoxes()) {
        SCOPED_TRACE(c.name);
        // A new seed for each box gives it a different background, so pixels left by an earlier
        // box can't pass as restored ones.
        FillWithNoise(seed++);
        // This has to be a copy, since Screen() returns a reference to the live screen, which the
        // box is about to change.
        const Framebuffer before = Screen();
        // Without this, Shown() would still return the first screen of the previous box.
        console_.screens.clear();
        Keys({});
        console_.keys.assign(c.keys.begin(), c.keys.end());
        c.open(vx());
        EXPECT_TRUE(console_.keys.empty()) << "every key taken";
        EXPECT_EQ(Differences(Screen(), before), 0);
        // While shown, the box covered its rectangle and nothing else.
        const BoxRect r = c.rect(vx());
        // A plain box over noise changes about half of its pixels, so a quarter is a low bar that
        // a box not drawn would still miss. For the one-cell box the bar is 23 * 20 / 4 = 115 of
        // 504 pixels.
        EXPECT_GT(Differences(Shown(), before, r.x0, r.y0, r.x1, r.y1), (r.x1 - r.x0) * (r.y1 - r.y0) / 4);
        // Equal counts for the whole screen and for the rectangle mean that no pixel outside the
        // rectangle changed.
        EXPECT_EQ(Differences(Shown(), before), Differences(Shown(), before, r.x0, r.y0, r.x1, r.y1));
        // A fill mask left behind by a box would change the look of later filled drawing.
        EXPECT_EQ(vx().graphics.CurrentFillMask(), SOLID_FILL);
    }
}

TEST_F(BoxTest, MessageBoxesFitTheirTextBlanksIncluded) {
    for (int m = MSG_INVALID_MOVE; m <= MSG_NOT_SHOWN; ++m) {
        const char* text = MessageTable[m];
        SCOPED_TRACE(text);
        const int n = static_cast<int>(std::strlen(text));
        graphics_.ClearScreen();
        console_.screens.clear();
        Keys({'x'});
        ShowMessage(vx().displayView(), static_cast<MessageName>(m));
        EXPECT_EQ(vx().display.lastMessage, m);
        const Framebuffer& shown = Shown();
        // The box starts at 105,65 and gets 8 pixels a character plus 15. A text of 22 characters
        // ends at 105 + 176 + 15 = 296, and the bottom row is 85 for every message.
        const int x1 = 105 + 8 * n + 15, y1 = 65 + 10 + 10;
        // White box, black frame three pixels in, black screen around.
        EXPECT_EQ(Area(shown, 104, 64, 106, 66), "...\n.##\n.##\n");
        EXPECT_EQ(Area(shown, x1 - 1, y1 - 1, x1 + 1, y1 + 1), "##.\n##.\n...\n");
        // The frame's corner is at 108,68, so white shows on both sides of the line.
        EXPECT_EQ(Area(shown, 107, 67, 109, 69), "###\n#..\n#.#\n");
        EXPECT_EQ(Area(shown, x1 - 4, y1 - 4, x1 - 2, y1 - 2), "#.#\n..#\n###\n");
        // The words start after the leading blanks, in black on white.
        const size_t blanks = std::strspn(text, " ");
        int firstInk = -1;
        // The scan covers the ten rows of the text line and stops short of the right frame line,
        // which is black too and would pass for ink.
        for (int x = 110; x < x1 - 5 && firstInk < 0; ++x)
            for (int y = 70; y < 80; ++y)
                if (!shown.At(x, y)) firstInk = x;
        EXPECT_GE(firstInk, 110 + 8 * static_cast<int>(blanks));
        EXPECT_LT(firstInk, 110 + 8 * static_cast<int>(blanks) + 8);
    }
    // Fixed counts for two messages make sure the loop above meets texts that really start with
    // blanks.
    EXPECT_EQ(std::strspn(MessageTable[MSG_NO_SUCH_MOVE], " "), 6u);
    EXPECT_EQ(std::strspn(MessageTable[MSG_NO_MARKS], " "), 6u);
}

TEST_F(BoxTest, MessageTakesOneWholeKey) {
    struct Case {
        std::vector<int16_t> keys;
        // How many codes must remain for the next reader. After 0, SCAN_DOWN and b only the b is
        // left, because the arrow's two codes are one key.
        size_t left;
    } cases[] = {{{'a', 'b'}, 1}, {{0, SCAN_DOWN, 'b'}, 1}, {{0, SCAN_F3}, 0}, {{KEY_ESC}, 0}};
    for (bool help : {false, true}) {
        for (const Case& c : cases) {
            console_.keys.assign(c.keys.begin(), c.keys.end());
            help ? ShowHelp(vx().displayView()) : ShowMessage(vx().displayView(), MSG_NO_MARKS);
            EXPECT_EQ(console_.keys.size(), c.left);
        }
    }
}

TEST_F(BoxTest, YesNoWaitsForYOrNInEitherCase) {
    struct Case {
        std::vector<int16_t> keys;
        // Yes returns 0 and no returns -1, so the result can't be tested as a plain true or false.
        int16_t result;
        int bells;
    } cases[] = {
        {{'y'}, 0, 0},
        {{'Y'}, 0, 0},
        {{'n'}, -1, 0},
        {{'N'}, -1, 0},
        {{KEY_ENTER, KEY_ESC, ' ', 'x', 'n'}, -1, 4},
        {{0, SCAN_UP, 'y'}, 0, 2},  // both codes of an arrow key ring
    };
    for (const Case& c : cases) {
        console_.keys.assign(c.keys.begin(), c.keys.end());
        // The console is shared by all the cases, so the count starts again for each one.
        console_.bells = 0;
        EXPECT_EQ(AskYesNo(vx().displayView(), "Exit Game Viewing? Y or N"), c.result);
        EXPECT_EQ(console_.bells, c.bells);
        EXPECT_TRUE(console_.keys.empty());
    }
}

TEST_F(BoxTest, BlankQuestionShowsAnEmptyOneCellBox) {
    graphics_.ClearScreen();
    Keys({'a', 'Y'});
    EXPECT_EQ(AskYesNo(vx().displayView(), " "), 0);
    EXPECT_EQ(console_.bells, 1);
    const Framebuffer& shown = Shown();
    // A box one cell wide plus its margins: 24 x 21 pixels, the frame three pixels in.
    EXPECT_EQ(Area(shown, 104, 64, 129, 86),
              "..........................\n"
              ".########################.\n"
              ".########################.\n"
              ".########################.\n"
              ".###..................###.\n"
              ".###.################.###.\n"
              ".###.################.###.\n"
              ".###.################.###.\n"
              ".###.################.###.\n"
              ".###.################.###.\n"
              ".###.################.###.\n"
              ".###.################.###.\n"
              ".###.################.###.\n"
              ".###.################.###.\n"
              ".###.################.###.\n"
              ".###.################.###.\n"
              ".###.################.###.\n"
              ".###.################.###.\n"
              ".###..................###.\n"
              ".########################.\n"
              ".########################.\n"
              ".########################.\n"
              "..........................\n");
}

TEST_F(BoxTest, HelpBoxIsWhiteOnBlack) {
    // The box is black, so on a cleared screen its edge could not be told from the background.
    FillWithNoise(7);
    const Framebuffer before = Screen();
    Keys({' '});
    ShowHelp(vx().displayView());
    const Framebuffer& shown = Shown();
    const BoxRect r = HelpBoxRect(vx().display);
    EXPECT_EQ(r.x0, 8);
    EXPECT_EQ(r.y0, 5);
    // The right edge is 8 + 560 + 35 = 603 and the bottom edge 145, so the strips compared below,
    // rows 0 to 4 and 146 to 199, lie just outside the box.
    EXPECT_EQ(r.x1, 8 + 8 * 70 + 35);
    EXPECT_EQ(r.y1, 5 + 140);
    // Black fill, white frame, and the lines where they belong.
    EXPECT_EQ(Area(shown, 8, 5, 12, 9), ".....\n.....\n.....\n...##\n...#.\n");
    EXPECT_EQ(Differences(shown, before, 0, 0, 639, 4), 0);
    EXPECT_EQ(Differences(shown, before, 0, 146, 639, 199), 0);
    // The expected box is drawn on the live screen with plain graphics calls. The box has closed
    // by now, and its look is kept in the captured screen, so the two can be compared pixel by
    // pixel.
    graphics_.SetColour(0);
    graphics_.Rectangle(RECT_FILLED, r.x0, r.y0, r.x1, r.y1);
    graphics_.SetColour(1);
    graphics_.Rectangle(RECT_BORDER, r.x0 + 3, r.y0 + 3, r.x1 - 3, r.y1 - 3);
    // Twelve lines, ten pixels apart, start at row 15, so the last one starts at row 125, above
    // the lower frame line at row 142.
    for (int i = 0; i < 12; ++i) {
        graphics_.MoveTo(18, 15 + 10 * i);
        graphics_.OutText(HELP_LINES[i]);
    }
    EXPECT_EQ(Differences(shown, Screen(), r.x0, r.y0, r.x1, r.y1), 0);
    EXPECT_GT(Differences(shown, before, 18, 15, 18 + 8 * 55, 25), 100) << "text drawn";
}

TEST_F(BoxTest, GoToPromptEditsOnItsTextLine) {
    graphics_.ClearScreen();
    Keys({'4', '2', KEY_ENTER});
    EXPECT_EQ(AskMoveNumber(vx().displayView()), 0);
    // The text keeps the field's full three cells, so two digits leave a trailing blank.
    EXPECT_STREQ(vx().display.entryFieldTable[0].text, "42 ");
    // At the first key: the prompt, and the field black with the cursor in its first cell.
    const Framebuffer& shown = Shown();
    EXPECT_EQ(LeftmostWhite(shown, 0, 0, 639, 199), 105);
    // The field starts at column 296 and its first cell holds the cursor, so the check for black
    // begins at the second cell, 304.
    for (int y = 70; y <= 80; ++y)
        for (int x = 304; x <= 320; ++x) EXPECT_EQ(shown.At(x, y), 0) << x << "," << y;
    // The second captured screen is the wait after the 4 was taken, so a difference here shows
    // that the digit was drawn.
    EXPECT_GT(Differences(shown, console_.screens.at(1), 296, 70, 320, 80), 0) << "the typed 4";
    // The prompt's words stop before the field.
    int lastInk = -1;
    // Columns run left to right, so the last value stored is the rightmost ink. The scan ends
    // before 296 because the field is black and would count as ink. The result must lie in the
    // prompt's 23rd cell, between 286 and 294.
    for (int x = 110; x < 296; ++x)
        for (int y = 70; y < 80; ++y)
            if (!shown.At(x, y)) lastInk = x;
    EXPECT_LT(lastInk, 110 + 8 * 23);
    EXPECT_GT(lastInk, 110 + 8 * 22);
}

}  // namespace
}  // namespace vx::test
