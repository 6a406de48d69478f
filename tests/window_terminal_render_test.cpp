// Pictures of the framebuffer for terminals: sixel images checked by an independent decoder,
// scaling, block and braille characters, and the update that sends only what changed.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <random>
#include <string>

#include "platform/display/terminal/terminal_render.h"
#include "platform/gfx/png_io.h"
#include "tests/support/run_program.h"

namespace vx {
namespace {

Framebuffer Blank(int width, int height) {
    return Framebuffer{width, height, std::vector<uint8_t>(static_cast<size_t>(width) * height, 0)};
}

void Fill(Framebuffer& fb, int x0, int y0, int x1, int y1, uint8_t value) {
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) fb.pixels[static_cast<size_t>(y) * fb.width + x] = value;
}

// A screen with what the viewer draws: solid areas, a checker, thin lines, and noise.
Framebuffer BusyScreen(int width, int height, unsigned seed) {
    Framebuffer fb = Blank(width, height);
    Fill(fb, 0, 0, width / 2, height / 2, 1);
    for (int y = height / 2; y < height; ++y)
        for (int x = 0; x < width / 2; ++x) fb.pixels[static_cast<size_t>(y) * width + x] = (x + y) % 2 == 0;
    std::mt19937 random(seed);
    for (int y = 0; y < height; ++y)
        for (int x = width / 2; x < width; ++x) fb.pixels[static_cast<size_t>(y) * width + x] = random() & 1;
    Fill(fb, 0, height - 1, width, height, 1);  // the bottom row, in the last sixel band
    return fb;
}

// Decodes sixel bytes with libsixel's converter; nullopt (and a failure) when it can't.
std::optional<Framebuffer> DecodeSixel(const std::string& sixel, const test::TempDir& dir) {
    dir.Write("screen.six", sixel);
    const std::string command = "sixel2png -i '" + dir.File("screen.six") + "' -o '" + dir.File("screen.png") + "'";
    if (std::system(command.c_str()) != 0) {
        ADD_FAILURE() << "sixel2png failed";
        return std::nullopt;
    }
    return ReadPng(dir.File("screen.png"));
}

bool HaveSixelDecoder() { return std::system("command -v sixel2png >/dev/null 2>&1") == 0; }

TEST(TerminalSixel, DecodesToExactlyTheFramebufferAtScaleOne) {
    if (!HaveSixelDecoder()) GTEST_SKIP() << "sixel2png (libsixel-bin) is not installed";
    test::TempDir dir;
    struct Case {
        const char* name;
        Framebuffer fb;
    };
    Framebuffer white = Blank(640, 200);
    Fill(white, 0, 0, 640, 200, 1);
    Framebuffer lonePixel = Blank(640, 200);
    lonePixel.pixels[static_cast<size_t>(199) * 640 + 639] = 1;
    const std::vector<Case> cases = {
        {"mode 6 screen", BusyScreen(640, 200, 1)},
        {"mode 8 screen", BusyScreen(720, 348, 2)},
        {"all black", Blank(640, 200)},
        {"all white", white},
        {"one pixel in the corner", lonePixel},
        {"odd size", BusyScreen(13, 7, 3)},
    };
    for (const Case& c : cases) {
        const std::optional<Framebuffer> decoded = DecodeSixel(EncodeSixel(c.fb), dir);
        ASSERT_TRUE(decoded) << c.name;
        EXPECT_EQ(decoded->width, c.fb.width) << c.name;
        EXPECT_EQ(decoded->height, c.fb.height) << c.name;
        EXPECT_TRUE(*decoded == c.fb) << c.name;
    }
}

TEST(TerminalSixel, AnAreaOfTheEnlargedScreenDecodesToThatArea) {
    if (!HaveSixelDecoder()) GTEST_SKIP() << "sixel2png (libsixel-bin) is not installed";
    test::TempDir dir;
    const Framebuffer fb = BusyScreen(64, 20, 4);
    const ScaledScreen scaled(fb, 128, 60);  // twice across, three times down
    const PixelRect area{10, 7, 100, 47};
    const std::optional<Framebuffer> decoded = DecodeSixel(EncodeSixel(scaled, area), dir);
    ASSERT_TRUE(decoded);
    ASSERT_EQ(decoded->width, 90);
    ASSERT_EQ(decoded->height, 40);
    int wrong = 0;
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 90; ++x) wrong += decoded->At(x, y) != fb.At((x + 10) / 2, (y + 7) / 3);
    EXPECT_EQ(wrong, 0);
}

TEST(TerminalScaling, ShrinkingKeepsSolidsAndTurnsACheckerIntoHalfTheDots) {
    Framebuffer fb = Blank(64, 40);
    Fill(fb, 0, 0, 32, 40, 1);
    for (int y = 0; y < 40; ++y)
        for (int x = 32; x < 64; ++x) fb.pixels[static_cast<size_t>(y) * 64 + x] = (x + y) % 2 == 0;
    const ScaledScreen scaled(fb, 32, 16);  // by 2 across, by 2.5 down
    int solidLit = 0, checkerLit = 0;
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x) {
            solidLit += scaled.At(x, y);
            checkerLit += scaled.At(x + 16, y);
        }
    EXPECT_EQ(solidLit, 256);
    EXPECT_NEAR(checkerLit, 128, 20);
    // Neighbours differ, so the dither stays a visible pattern, not stripes.
    EXPECT_NE(scaled.At(16, 0), scaled.At(17, 0));
    EXPECT_NE(scaled.At(16, 0), scaled.At(16, 1));
}

TEST(TerminalCells, GlyphsShowTheirPattern) {
    struct Case {
        CellGlyphs glyphs;
        unsigned pattern;
        const char* text;
    };
    const std::vector<Case> cases = {
        {CellGlyphs::QUADRANTS, 0, " "},        {CellGlyphs::QUADRANTS, 1, "\u2598"},
        {CellGlyphs::QUADRANTS, 3, "\u2580"},   {CellGlyphs::QUADRANTS, 5, "\u258C"},
        {CellGlyphs::QUADRANTS, 6, "\u259E"},   {CellGlyphs::QUADRANTS, 9, "\u259A"},
        {CellGlyphs::QUADRANTS, 12, "\u2584"},  {CellGlyphs::QUADRANTS, 15, "\u2588"},
        {CellGlyphs::BRAILLE, 0, " "},          {CellGlyphs::BRAILLE, 1, "\u2801"},
        {CellGlyphs::BRAILLE, 0x55, "\u2847"},  // the left column: dots 1, 2, 3, 7
        {CellGlyphs::BRAILLE, 0xAA, "\u28B8"},  // the right column: dots 4, 5, 6, 8
        {CellGlyphs::BRAILLE, 0xFF, "\u28FF"},
    };
    for (const Case& c : cases) EXPECT_EQ(GlyphFor(c.glyphs, c.pattern), c.text) << c.pattern;
}

TEST(TerminalCells, PatternsComeFromTheirOwnPixels) {
    Framebuffer fb = Blank(8, 8);
    fb.pixels[0] = 1;                 // top left of cell (0, 0)
    fb.pixels[1 * 8 + 3] = 1;         // bottom right of cell (1, 0) in quadrants
    fb.pixels[7 * 8 + 7] = 1;         // bottom right of the last cell
    const ScaledScreen same(fb, 8, 8);
    const std::vector<uint16_t> quadrants = CellPatterns(same, CellGlyphs::QUADRANTS);
    ASSERT_EQ(quadrants.size(), 16u);
    EXPECT_EQ(quadrants[0], 1);
    EXPECT_EQ(quadrants[1], 8);
    EXPECT_EQ(quadrants[15], 8);
    const std::vector<uint16_t> braille = CellPatterns(same, CellGlyphs::BRAILLE);
    ASSERT_EQ(braille.size(), 8u);
    EXPECT_EQ(braille[0], 1);
    EXPECT_EQ(braille[1], 1u << 3);   // row 1, column 1 of its 2 x 4 cell
    EXPECT_EQ(braille[7], 1u << 7);
}

TEST(TerminalCells, UpdateSendsOnlyWhatChanged) {
    const int cols = 40, rows = 10;
    std::vector<uint16_t> shown(cols * rows, 0);
    std::vector<uint16_t> next = shown;
    EXPECT_EQ(CellUpdate(shown, next, cols, rows, 5, 2, CellGlyphs::QUADRANTS), "");

    next[3 * cols + 7] = 15;
    EXPECT_EQ(CellUpdate(shown, next, cols, rows, 5, 2, CellGlyphs::QUADRANTS), "\x1b[5;12H\u2588");

    // Two changes close together: one write over the gap; far apart: a cursor step between.
    next[3 * cols + 9] = 15;
    EXPECT_EQ(CellUpdate(shown, next, cols, rows, 1, 1, CellGlyphs::QUADRANTS), "\x1b[4;8H\u2588 \u2588");
    next[3 * cols + 9] = 0;
    next[3 * cols + 30] = 3;
    EXPECT_EQ(CellUpdate(shown, next, cols, rows, 1, 1, CellGlyphs::QUADRANTS), "\x1b[4;8H\u2588\x1b[22C\u2580");

    // Everything unknown: the whole grid, far more than the small change.
    const std::vector<uint16_t> unknown(cols * rows, UNKNOWN_CELL);
    const std::string full = CellUpdate(unknown, next, cols, rows, 1, 1, CellGlyphs::QUADRANTS);
    EXPECT_GE(full.size(), static_cast<size_t>(cols * rows));
    for (int r = 0; r < rows; ++r)
        EXPECT_NE(full.find("\x1b[" + std::to_string(r + 1) + ";1H"), std::string::npos) << r;
}

}  // namespace
}  // namespace vx
