// The graphics layer on small screens: fill masks, rectangles, images, clipping, modes.
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "platform/gfx/graphics.h"
#include "platform/display/headless/headless_display.h"

namespace vx {
namespace {

// Drives the graphics layer through a headless display and checks the framebuffer it leaves
// behind. Screen owns both objects and passes the display's address to the graphics layer, so the
// display is declared first and outlives it. A video mode has to be set before pixels are
// compared: the GraphicsTest fixture picks the 640 by 200 mode, and tests that build their own
// Screen set it themselves. A test then chooses colour and fill mask, which stay in force until
// changed, draws, and reads the pixels back.
struct Screen {
    explicit Screen(AdapterModes modes = {}) : display(MakeOptions(modes)), graphics(&display) {}
    static HeadlessDisplay::Options MakeOptions(AdapterModes modes) {
        HeadlessDisplay::Options o;
        o.modes = modes;
        return o;
    }
    int Pixel(int x, int y) const { return graphics.Screen().At(x, y); }
    // Adds up the stored values, which equals the number of set pixels as long as each byte is 0
    // or 1.
    int CountSet() const {
        int n = 0;
        for (uint8_t p : graphics.Screen().pixels) n += p;
        return n;
    }
    HeadlessDisplay display;
    Graphics graphics;
};

class GraphicsTest : public ::testing::Test {
protected:
    // SetVideoMode returns 0 on failure. A fatal failure here makes gtest skip the test body, so
    // no test draws without a mode.
    void SetUp() override { ASSERT_NE(screen.graphics.SetVideoMode(MODE_CGA_HIRES), 0); }
    Screen screen;
    // Refers into screen, so it has to stay declared after it.
    Graphics& g = screen.graphics;
};

TEST_F(GraphicsTest, FilledRectangleIncludesBothCorners) {
    g.SetColour(1);
    g.Rectangle(RECT_FILLED, 10, 20, 12, 21);
    // Columns 10 to 12 and rows 20 to 21 are both inclusive, giving 3 by 2. The count also rules
    // out stray pixels elsewhere on the screen.
    EXPECT_EQ(screen.CountSet(), 3 * 2);
    EXPECT_EQ(screen.Pixel(10, 20), 1);
    EXPECT_EQ(screen.Pixel(12, 21), 1);
    EXPECT_EQ(screen.Pixel(13, 21), 0);
    EXPECT_EQ(screen.Pixel(12, 22), 0);
}

TEST_F(GraphicsTest, CornersMayBeGivenInAnyOrder) {
    g.SetColour(1);
    g.Rectangle(RECT_FILLED, 12, 21, 10, 20);
    EXPECT_EQ(screen.CountSet(), 6);
}

TEST_F(GraphicsTest, BorderDrawsOnlyTheOutlineAndIgnoresTheFillMask) {
    g.SetColour(1);
    g.SetFillMask(CHECKER_FILL);
    g.Rectangle(RECT_BORDER, 5, 5, 9, 8);
    // 5 wide, 4 tall: 2*5 + 2*2 outline pixels, all of them set despite the checker mask.
    EXPECT_EQ(screen.CountSet(), 14);
    EXPECT_EQ(screen.Pixel(7, 6), 0);
    // Under the checker mask row 5 would keep only x = 5, 7 and 9, so an unbroken row shows that
    // the mask had no part in it.
    for (int x = 5; x <= 9; ++x) EXPECT_EQ(screen.Pixel(x, 5), 1) << x;
}

TEST_F(GraphicsTest, ClearScreenBlackensEverything) {
    g.SetColour(1);
    g.Rectangle(RECT_FILLED, 0, 0, 639, 199);
    // Colour 1 is still selected here, so clearing has to go to black whatever the drawing colour
    // is.
    g.ClearScreen();
    EXPECT_EQ(screen.CountSet(), 0);
}

// Corners must be given in ascending order, because the test compares against them directly
// without sorting. The name becomes part of the test's name, so it has to be unique and made of
// letters, digits and underscores.
struct MaskCase {
    const char* name;
    FillMask mask;
    int x1, y1, x2, y2;
};

class FillMaskTest : public ::testing::TestWithParam<MaskCase> {};

// A mask applies by absolute pixel position, not relative to the rectangle.
TEST_P(FillMaskTest, PaintsExactlyTheMaskedPixelsAndLeavesTheOthers) {
    const MaskCase& c = GetParam();
    Screen screen;
    Graphics& g = screen.graphics;
    ASSERT_NE(g.SetVideoMode(MODE_CGA_HIRES), 0);
    // Background: colour 1 at odd rows so that "left unchanged" is visible in both colours.
    g.SetColour(1);
    // Drawn before the case's mask is set; otherwise the background itself would be masked.
    for (int y = 1; y < 200; y += 2) g.Rectangle(RECT_FILLED, 0, y, 639, y);
    // Held by value, so the drawing below cannot alter the reference picture.
    const Framebuffer before = g.Screen();
    // On odd rows a painted pixel turns from 1 to 0 while a skipped one stays 1.
    g.SetColour(0);
    g.SetFillMask(c.mask);
    g.Rectangle(RECT_FILLED, c.x1, c.y1, c.x2, c.y2);
    for (int y = 0; y < 200; ++y)
        for (int x = 0; x < 640; ++x) {
            const bool inside = x >= c.x1 && x <= c.x2 && y >= c.y1 && y <= c.y2;
            // The mask repeats every 8 pixels both ways, with the top bit leftmost. With the
            // stripes mask at y = 8 the byte is 0xF0: x = 3 tests 0x10 and is painted, x = 4 tests
            // 0x08 and is left alone.
            const bool masked = c.mask[y % 8] & (0x80 >> (x % 8));
            const int expected = inside && masked ? 0 : before.At(x, y);
            ASSERT_EQ(screen.Pixel(x, y), expected) << c.name << " at " << x << "," << y;
        }
}

// The stripes case begins at (1, 2) so that the anchoring of the mask matters: on row 3 the right
// byte is 0xFF, while counting from the rectangle's top would pick 0x0F.
INSTANTIATE_TEST_SUITE_P(Masks, FillMaskTest,
                         ::testing::Values(MaskCase{"solid", SOLID_FILL, 3, 3, 20, 9},
                                           MaskCase{"checker", CHECKER_FILL, 0, 0, 15, 15},
                                           MaskCase{"checker_odd_origin", CHECKER_FILL, 7, 5, 30, 14},
                                           MaskCase{"checker_single_pixel", CHECKER_FILL, 9, 9, 9, 9},
                                           MaskCase{"stripes", FillMask{0xF0, 0x0F, 0, 0xFF, 0x81, 0x18, 0x3C, 0},
                                                    1, 2, 17, 12}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(GraphicsTest, CheckerPaintsPixelsWhoseCoordinatesSumToAnEvenNumber) {
    g.SetColour(1);
    g.SetFillMask(CHECKER_FILL);
    // FillMaskTest takes its expectation from the mask's own bits; this test pins down the pattern
    // of CHECKER_FILL itself. The corner (3, 7) sums to 10 and is painted, while its neighbour (4,
    // 7) sums to 11 and stays black.
    g.Rectangle(RECT_FILLED, 3, 7, 12, 15);
    for (int y = 7; y <= 15; ++y)
        for (int x = 3; x <= 12; ++x) EXPECT_EQ(screen.Pixel(x, y), (x + y) % 2 == 0 ? 1 : 0) << x << "," << y;
}

TEST(GraphicsImageSize, FollowsTheFormula) {
    struct Case {
        int x1, y1, x2, y2, size;
    } cases[] = {
        {0, 0, 0, 0, 4 + 1},          // one pixel
        {0, 0, 7, 0, 4 + 1},          // eight pixels fit one byte
        {0, 0, 8, 0, 4 + 2},          // nine need two
        {2, 2, 54, 21, 4 + 7 * 20},   // a board square with its outline
        {105, 65, 440, 85, 4 + 42 * 21},
    };
    // The size is a 4-byte header plus whole bytes per row times rows. From (2, 2) to (54, 21) is
    // 53 pixels by 20 rows; 53 bits round up to 7 bytes, so 4 + 140 = 144.
    for (const Case& c : cases) EXPECT_EQ(Graphics::ImageSize(c.x1, c.y1, c.x2, c.y2), c.size);
}

TEST_F(GraphicsTest, GetImageThenPutImageRestoresEveryPixel) {
    g.SetColour(1);
    g.SetFillMask(CHECKER_FILL);
    g.Rectangle(RECT_FILLED, 0, 0, 639, 199);
    g.SetFillMask(SOLID_FILL);
    g.Rectangle(RECT_BORDER, 100, 60, 141, 79);
    const Framebuffer before = g.Screen();
    // The left edge 101 is not a multiple of 8, so the packed rows do not line up with 8-pixel
    // columns of the screen.
    std::vector<uint8_t> saved(Graphics::ImageSize(101, 61, 150, 90));
    g.GetImage(101, 61, 150, 90, saved.data(), saved.size());
    // The header holds two 16-bit numbers, low byte first. The corners are inclusive: 150 - 101 +
    // 1 = 50.
    EXPECT_EQ(saved[0] | (saved[1] << 8), 50);  // width in bits
    EXPECT_EQ(saved[2] | (saved[3] << 8), 30);  // height in rows
    g.SetColour(0);
    // Erases more than was saved, so a black ring must remain around the restored image; a put
    // that spills past its area would show there.
    g.Rectangle(RECT_FILLED, 90, 50, 200, 120);
    g.PutImage(101, 61, saved.data(), saved.size(), PUT_REPLACE);
    for (int y = 0; y < 200; ++y)
        for (int x = 0; x < 640; ++x) {
            const bool restored = x >= 101 && x <= 150 && y >= 61 && y <= 90;
            const bool erased = x >= 90 && x <= 200 && y >= 50 && y <= 120;
            // Three zones: the saved area has its old pixels back, the rest of the erased area is
            // 0, and everything outside is untouched.
            ASSERT_EQ(screen.Pixel(x, y), restored || !erased ? before.At(x, y) : 0) << x << "," << y;
        }
}

TEST_F(GraphicsTest, ImageRowsAreMostSignificantBitFirstAndPadded) {
    g.SetColour(1);
    g.Rectangle(RECT_FILLED, 0, 0, 0, 0);
    g.Rectangle(RECT_FILLED, 9, 1, 9, 1);
    std::vector<uint8_t> image(Graphics::ImageSize(0, 0, 9, 1));
    g.GetImage(0, 0, 9, 1, image.data(), image.size());
    // Ten pixels need 2 bytes a row, so two rows follow the header. Pixel 0 of the first row is
    // bit 0x80 of its first byte; pixel 9 of the second row is bit 0x40 of its second byte. The
    // six unused low bits are 0.
    const std::vector<uint8_t> expected = {10, 0, 2, 0, 0x80, 0x00, 0x00, 0x40};
    EXPECT_EQ(image, expected);
}

TEST_F(GraphicsTest, PutImageClipsAtEveryEdge) {
    // A 16 x 4 all-white image put across each edge and corner.
    std::vector<uint8_t> image = {16, 0, 4, 0};
    // Keeps the header and appends 4 rows of 2 bytes with every bit set.
    image.resize(4 + 2 * 4, 0xFF);
    // The expected count is the visible columns times the visible rows. At (-10, -3) only image
    // columns 10 to 15 and row 3 remain, giving 6 * 1; at (635, 197) columns 635 to 639 and rows
    // 197 to 199 remain, giving 5 * 3.
    struct Case {
        int x, y, expectedPixels;
    } cases[] = {{-8, 0, 8 * 4}, {632, 0, 8 * 4}, {0, -2, 16 * 2}, {0, 198, 16 * 2}, {-10, -3, 6 * 1},
                 {635, 197, 5 * 3}, {700, 0, 0}, {0, 300, 0}};
    for (const Case& c : cases) {
        // Without this the pixels of earlier cases would add to the count.
        g.ClearScreen();
        g.PutImage(c.x, c.y, image.data(), image.size(), PUT_REPLACE);
        EXPECT_EQ(screen.CountSet(), c.expectedPixels) << c.x << "," << c.y;
    }
}

TEST_F(GraphicsTest, GetImageOffScreenReadsBlackAndNeverOverrunsTheBuffer) {
    g.SetColour(1);
    g.Rectangle(RECT_FILLED, 0, 0, 639, 199);
    // The image needs 4 + 3 * 20 = 64 bytes. Eight guard bytes of 0xEE follow, and the size passed
    // to GetImage leaves them out, so any write beyond the stated size changes one.
    std::vector<uint8_t> image(Graphics::ImageSize(630, 190, 649, 209) + 8, 0xEE);
    g.GetImage(630, 190, 649, 209, image.data(), image.size() - 8);
    // Row 0: pixels 630..639 white, 640..649 off screen.
    EXPECT_EQ(image[4], 0xFF);
    // Pixels 638 and 639 are the last white ones and take the top two bits; the six pixels from
    // 640 on read as 0.
    EXPECT_EQ(image[5], 0xC0);
    EXPECT_EQ(image[6], 0x00);
    // Rows from y = 200 on are off screen.
    EXPECT_EQ(image[4 + 3 * 10], 0);
    for (size_t i = image.size() - 8; i < image.size(); ++i) EXPECT_EQ(image[i], 0xEE);
}

TEST_F(GraphicsTest, ShortOrMalformedImagesAreNotReadPastTheirEnd) {
    // A row of 52 pixels takes 7 bytes, so the header calls for 4 + 7 * 19 = 137 bytes where 6
    // exist. The two data bytes are all ones, so a count of 0 means that not even the part present
    // is drawn.
    std::vector<uint8_t> image = {52, 0, 19, 0, 0xFF, 0xFF};  // claims 19 rows, holds a part of one
    g.PutImage(0, 0, image.data(), image.size(), PUT_REPLACE);
    EXPECT_EQ(screen.CountSet(), 0);
    // The width 0xFFFF is -1 when taken as a signed 16-bit number.
    const std::vector<uint8_t> negative = {0xFF, 0xFF, 0x05, 0x00, 0xFF};
    g.PutImage(0, 0, negative.data(), negative.size(), PUT_REPLACE);
    EXPECT_EQ(screen.CountSet(), 0);
}

TEST_F(GraphicsTest, DrawingOutsideTheScreenChangesNothing) {
    g.SetColour(1);
    g.Rectangle(RECT_FILLED, -50, -50, -1, 300);
    g.Rectangle(RECT_FILLED, 640, 0, 700, 199);
    // All four sides lie off screen. Clamping the corners to the screen before drawing would
    // wrongly put a frame along its edges.
    g.Rectangle(RECT_BORDER, -5, -5, 644, 204);
    EXPECT_EQ(screen.CountSet(), 0);
    // Only columns 0 to 2 and rows 0 to 1 are visible.
    g.Rectangle(RECT_FILLED, -5, -5, 2, 1);
    EXPECT_EQ(screen.CountSet(), 3 * 2);
}

// A window sends only the changed area: every pixel a primitive writes must lie inside the
// area it reports, and the area must stay within what the primitive could touch.
TEST_F(GraphicsTest, ChangedAreaHoldsEveryWrittenPixelAndNoMore) {
    std::vector<uint8_t> image(static_cast<size_t>(Graphics::ImageSize(0, 0, 19, 9)), 0xA5);
    // The fill put 0xA5 into the header too, so all four bytes are replaced: 20 pixels wide, 10
    // rows.
    image[0] = 20;
    image[1] = 0;
    image[2] = 10;
    image[3] = 0;
    struct Case {
        const char* what;
        std::function<void()> draw;
        PixelArea within;  // what the primitive may touch
    };
    // The checker case puts SOLID_FILL back because the mask outlives the case, and the next white
    // background would otherwise be drawn through it.
    const Case cases[] = {
        {"filled", [&] { g.Rectangle(RECT_FILLED, 30, 40, 10, 20); }, {10, 20, 30, 40}},
        {"checker", [&] { g.SetFillMask(CHECKER_FILL); g.Rectangle(RECT_FILLED, 1, 1, 8, 8); g.SetFillMask(SOLID_FILL); }, {1, 1, 8, 8}},
        {"border", [&] { g.Rectangle(RECT_BORDER, 100, 100, 120, 110); }, {100, 100, 120, 110}},
        {"clipped", [&] { g.Rectangle(RECT_FILLED, -5, 190, 5, 260); }, {0, 190, 5, 199}},
        {"image", [&] { g.PutImage(630, 195, image.data(), image.size(), PUT_REPLACE); }, {630, 195, 639, 199}},
        {"text", [&] { g.MoveTo(0, 0); g.OutPlainText("Ab"); }, {0, 0, 639, 199}},
        {"clear", [&] { g.ClearScreen(); }, {0, 0, 639, 199}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        g.SetColour(1);
        g.Rectangle(RECT_FILLED, 0, 0, 639, 199);
        g.SetColour(0);
        // Drops the area reported for the white background; otherwise the whole screen would count
        // as changed for each case.
        g.Screen().TakeChanged();
        const std::vector<uint8_t> before = g.Screen().pixels;
        c.draw();
        const PixelArea area = g.Screen().TakeChanged();
        ASSERT_FALSE(area.Empty());
        EXPECT_GE(area.x1, c.within.x1);
        EXPECT_GE(area.y1, c.within.y1);
        EXPECT_LE(area.x2, c.within.x2);
        EXPECT_LE(area.y2, c.within.y2);
        for (int y = 0; y < 200; ++y)
            for (int x = 0; x < 640; ++x) {
                // Only a change of value can be seen here, which is why the cases draw onto white
                // with colour 0.
                if (g.Screen().At(x, y) == before[static_cast<size_t>(y) * 640 + x]) continue;
                ASSERT_TRUE(x >= area.x1 && x <= area.x2 && y >= area.y1 && y <= area.y2) << x << "," << y;
            }
        EXPECT_TRUE(g.Screen().TakeChanged().Empty()) << "taking the area leaves nothing changed";
    }
}

TEST(GraphicsModes, ResultsFollowTheAdapter) {
    struct Case {
        const char* adapter;
        AdapterModes modes;
        bool mode6, mode8;
    } cases[] = {{"both", {true, true}, true, true},
                 {"cga", {true, false}, true, false},
                 {"hercules", {false, true}, false, true},
                 {"none", {false, false}, false, false}};
    for (const Case& c : cases) {
        Screen screen(c.modes);
        Graphics& g = screen.graphics;
        EXPECT_EQ(g.SetVideoMode(MODE_CGA_HIRES) != 0, c.mode6) << c.adapter;
        if (c.mode6) {
            int16_t w, h;
            g.GetVideoConfig(w, h);
            EXPECT_EQ(w, 640);
            EXPECT_EQ(h, 200);
        }
        EXPECT_EQ(g.SetVideoMode(MODE_HERCULES) != 0, c.mode8) << c.adapter;
        if (c.mode8) {
            int16_t w, h;
            g.GetVideoConfig(w, h);
            EXPECT_EQ(w, 720);
            EXPECT_EQ(h, 348);
        }
        // Going back to the start mode succeeds even for the adapter that offers neither graphics
        // mode.
        EXPECT_NE(g.SetVideoMode(MODE_START), 0) << c.adapter;
        EXPECT_EQ(g.SetVideoMode(7), 0);
    }
}

TEST(GraphicsModes, NoBackendOffersNoModeAndDrawsNothing) {
    // Without a display no mode can be set, so the framebuffer stays empty and each drawing call
    // has to cope with that.
    Graphics g(nullptr);
    EXPECT_EQ(g.SetVideoMode(MODE_CGA_HIRES), 0);
    EXPECT_EQ(g.SetVideoMode(MODE_HERCULES), 0);
    g.SetColour(1);
    g.Rectangle(RECT_FILLED, 0, 0, 10, 10);
    std::vector<uint8_t> image(Graphics::ImageSize(0, 0, 10, 10));
    g.GetImage(0, 0, 10, 10, image.data(), image.size());
    g.PutImage(0, 0, image.data(), image.size(), PUT_REPLACE);
    EXPECT_TRUE(g.Screen().pixels.empty());
}

}  // namespace
}  // namespace vx
