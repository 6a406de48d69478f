// The graphics layer's text shadow: what a character-cell display reads instead of pixels.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/gfx/graphics.h"
#include "platform/display/headless/headless_display.h"
#include "tests/support/run_program.h"

namespace vx {
namespace {

class Shadow : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_NE(g.SetVideoMode(MODE_CGA_HIRES), 0);
        g.SetFontDirectories({test::BinDir()});
        ASSERT_GT(g.RegisterFonts("*.FON"), 0);
        ASSERT_EQ(g.SetFont("t'courier'h3w2b"), 0);
        int16_t w = 0, h = 0;
        g.GetFontInfo(w, h);
        ASSERT_EQ(w, 8);
        ASSERT_EQ(h, 10);
    }
    // The row's characters from `col`, `count` of them, in the given layer.
    std::string Text(int row, int col, int count, size_t layer = 0) const {
        std::string s;
        for (int c = col; c < col + count; ++c) s += g.Shadow().At(c, row, layer).ch;
        return s;
    }
    void Write(int x, int y, const char* text, int16_t colour = 1) {
        g.SetColour(colour);
        g.MoveTo(x, y);
        g.OutText(text);
    }
    HeadlessDisplay display{HeadlessDisplay::Options{}};
    Graphics g{&display};
};

TEST_F(Shadow, TextTakesTheCellItsGlyphsMiddleFallsIn) {
    Write(436, 30, "  1  e2-e4");  // half a cell off the grid
    Write(110, 70, "Exit");
    EXPECT_EQ(Text(3, 55, 10), "  1  e2-e4");
    EXPECT_EQ(Text(7, 14, 4), "Exit");
    // A line erased as the move panel erases one, a pixel into the next row, leaves that row.
    Write(436, 40, "  2  d2-d4");
    g.SetColour(0);
    g.Rectangle(RECT_FILLED, 436, 30, 436 + 23 * 8, 40);
    EXPECT_EQ(Text(3, 55, 10), std::string(10, ' '));
    EXPECT_EQ(Text(4, 55, 10), "  2  d2-d4");
}

TEST_F(Shadow, AGlyphInTheBackgroundColourErasesIt) {
    Write(296, 70, "|");
    EXPECT_EQ(Text(7, 37, 1), "|");
    Write(296, 70, "|", 0);
    EXPECT_EQ(Text(7, 37, 1), " ");
    // On a white cell, black text shows.
    g.SetColour(1);
    g.Rectangle(RECT_FILLED, 296, 70, 319, 79);
    Write(296, 70, "12", 0);
    EXPECT_EQ(Text(7, 37, 2), "12");
    EXPECT_EQ(g.Shadow().At(37, 7).bg, 1);
}

TEST_F(Shadow, ABoxSavesWhatItCoversAndPuttingItBackClosesIt) {
    Write(112, 70, "under the box");
    std::vector<uint8_t> saved(static_cast<size_t>(Graphics::ImageSize(105, 65, 320, 85)));
    g.GetImage(105, 65, 320, 85, saved.data(), saved.size());
    g.SetColour(1);
    g.Rectangle(RECT_FILLED, 105, 65, 320, 85);
    Write(112, 70, "Exit Game", 0);
    ASSERT_EQ(g.Shadow().OpenBoxes(), 1u);
    EXPECT_EQ(Text(7, 14, 13, 0), "under the box");  // what the screen shows under the box
    EXPECT_EQ(Text(7, 14, 9, 1), "Exit Game");      // the box itself

    // A picture put elsewhere (a piece on its square) draws, and the box stays open.
    std::vector<uint8_t> piece(static_cast<size_t>(Graphics::ImageSize(0, 0, 51, 18)));
    g.GetImage(400, 150, 451, 168, piece.data(), piece.size());
    g.PutImage(400, 150, piece.data(), piece.size(), PUT_REPLACE);
    EXPECT_EQ(g.Shadow().OpenBoxes(), 1u);

    g.PutImage(105, 65, saved.data(), saved.size(), PUT_REPLACE);
    EXPECT_EQ(g.Shadow().OpenBoxes(), 0u);
    EXPECT_EQ(Text(7, 14, 13), "under the box");
}

TEST_F(Shadow, ClearingTheScreenIsCountedSoNotesBesideTheTextCanTellTheyAreGone) {
    g.MoveTo(8, 10);
    g.OutText("text");
    const uint64_t version = g.Shadow().Version(), clears = g.Shadow().Clears();
    g.ClearScreen();
    EXPECT_GT(g.Shadow().Version(), version);
    EXPECT_EQ(g.Shadow().Clears(), clears + 1);
    EXPECT_EQ(Text(1, 1, 4), "    ");
}

}  // namespace
}  // namespace vx
