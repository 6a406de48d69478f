// The .FON writer against the reader, and our Courier as the build makes it.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <set>

#include "platform/gfx/fon_font.h"
#include "tests/support/run_program.h"

namespace vx {
namespace {

// Makes 111 glyphs, codes 30 to 140, and fills the header fields with values that are easy to tell
// apart after a round trip. version and fixedPitch are left at their defaults.
BitmapFont Face(const std::string& name, int width, int height, bool fixed) {
    BitmapFont f;
    f.faceName = name;
    f.copyright = "test";
    f.points = static_cast<int16_t>(height);
    f.ascent = static_cast<int16_t>(height - 1);
    f.weight = 700;
    f.charSet = 255;
    f.cellWidth = static_cast<int16_t>(width);
    f.cellHeight = static_cast<int16_t>(height);
    f.firstChar = 30;
    f.lastChar = 140;
    f.defaultChar = 100;
    const size_t count = f.lastChar - f.firstChar + 1;
    // Varied widths run 1, 2, up to the cell width and then start again. With width 9 the ninth
    // glyph is the first to fill the cell, so the widest glyph equals the cellWidth expected back.
    for (size_t i = 0; i < count; ++i) f.glyphWidth.push_back(static_cast<int16_t>(fixed ? width : 1 + i % width));
    // A different pattern in every glyph, kept within each glyph's own width.
    for (size_t i = 0; i < count; ++i)
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x) f.glyphPixels.push_back(x < f.glyphWidth[i] && (x * 7 + y * 3 + i) % 5 < 2);
    return f;
}

TEST(FonWrite, WhatIsWrittenReadsBack) {
    // The widths 8, 20 and 9 need one, three and two byte columns per glyph, the last two with
    // unused bits in the final column.
    const std::vector<BitmapFont> faces = {Face("Fixed", 8, 10, true), Face("Wide", 20, 12, true),
                                           Face("Varied", 9, 7, false)};
    auto back = ParseFonFile(WriteFonFile(faces, "test"));
    ASSERT_TRUE(back.has_value());
    ASSERT_EQ(back->size(), faces.size());
    for (size_t i = 0; i < faces.size(); ++i) {
        const BitmapFont &a = faces[i], &b = (*back)[i];
        SCOPED_TRACE(a.faceName);
        EXPECT_EQ(b.faceName, a.faceName);
        EXPECT_EQ(b.copyright, a.copyright);
        // The faces set no version; the writer is expected to produce version 3 files.
        EXPECT_EQ(b.version, 0x300);
        EXPECT_EQ(b.points, a.points);
        EXPECT_EQ(b.ascent, a.ascent);
        EXPECT_EQ(b.weight, a.weight);
        EXPECT_EQ(b.charSet, a.charSet);
        EXPECT_EQ(b.cellWidth, a.cellWidth);
        EXPECT_EQ(b.cellHeight, a.cellHeight);
        // Face() does not store its fixed argument, so the expected value is worked out from the
        // name.
        EXPECT_EQ(b.fixedPitch, a.faceName != "Varied");
        EXPECT_EQ(b.firstChar, a.firstChar);
        EXPECT_EQ(b.lastChar, a.lastChar);
        EXPECT_EQ(b.defaultChar, a.defaultChar);
        EXPECT_EQ(b.glyphWidth, a.glyphWidth);
        // Compares whole cells, so the blank pixels to the right of narrow glyphs must come back
        // too.
        EXPECT_EQ(b.glyphPixels, a.glyphPixels);
    }
}

TEST(FonWrite, FilesOverAMegabyteStillReadBack) {
    // 16-bit resource offsets in 16-byte units end at 1 MB; larger files need larger units.
    const std::vector<BitmapFont> faces(20, Face("Big", MAX_FONT_CELL, MAX_FONT_CELL, true));
    const auto bytes = WriteFonFile(faces, "big");
    // 1 << 20 is 65536 units of 16 bytes. Should MAX_FONT_CELL ever shrink, the test fails here
    // instead of passing on a file too small to need larger units.
    ASSERT_GT(bytes.size(), 1u << 20);
    auto back = ParseFonFile(bytes);
    ASSERT_TRUE(back.has_value());
    ASSERT_EQ(back->size(), faces.size());
    // The last face lies furthest into the file, where an offset cut to 16 bits would go wrong
    // first.
    EXPECT_EQ(back->back().glyphPixels, faces.back().glyphPixels);
}

// A file that cannot be opened gives an empty vector and no error, so callers have to check for
// that or let the parser refuse it. Binary mode keeps the bytes as they are on disk.
std::vector<uint8_t> ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

const std::string COURIER_FON = test::BinDir() + "/COURIER.FON";

TEST(Courier, TheBuiltFileIsOurFixedPitchCourier) {
    const auto bytes = ReadFile(COURIER_FON);
    ASSERT_FALSE(bytes.empty()) << COURIER_FON;
    auto fonts = ParseFonFile(bytes);
    ASSERT_TRUE(fonts.has_value());
    ASSERT_EQ(fonts->size(), 1u);
    const BitmapFont& f = fonts->front();
    EXPECT_EQ(f.faceName, "Courier");
    EXPECT_EQ(f.cellWidth, 8);
    EXPECT_EQ(f.cellHeight, 10);
    EXPECT_TRUE(f.fixedPitch);
    // Together the two bounds ask for the printable ASCII range, 32 to 126.
    EXPECT_LE(f.firstChar, 32);
    EXPECT_GE(f.lastChar, 126);
    // The program carries the very same file for its plain text.
    const auto builtin = BuiltinFonFile();
    // Compared byte for byte, so the file on disk and the copy in the program have to be rebuilt
    // together.
    EXPECT_EQ(std::vector<uint8_t>(builtin.begin(), builtin.end()), bytes);
}

TEST(Courier, GlyphsAreVisibleDistinctAndKeepTheirNeighboursApart) {
    auto fonts = ParseFonFile(ReadFile(COURIER_FON));
    ASSERT_TRUE(fonts.has_value() && !fonts->empty());
    const BitmapFont& f = fonts->front();
    // One string of all rows without line breaks, so pixel (x, y) is at y * cellWidth + x; the
    // margin checks below index it that way.
    auto pixels = [&](int c) {
        std::string s;
        for (int y = 0; y < f.cellHeight; ++y)
            for (int x = 0; x < f.cellWidth; ++x) s += f.GlyphPixel(static_cast<uint8_t>(c), x, y) ? '#' : '.';
        return s;
    };
    std::set<std::string> seen;
    // Starts after the space, which is meant to be blank and is checked on its own further down.
    for (int c = 33; c <= 126; ++c) {
        const std::string p = pixels(c);
        EXPECT_NE(p.find('#'), std::string::npos) << "blank glyph " << c;
        // insert() reports false when an equal drawing is already in the set, that is, when two
        // codes look the same.
        EXPECT_TRUE(seen.insert(p).second) << "glyph " << c << " looks like another";
        if (c == '_') continue;  // joins up into a line
        // The last column of the 8-wide cell must be empty. Cells are set side by side with no
        // gap, so ink there would run into the next letter.
        for (int y = 0; y < f.cellHeight; ++y) EXPECT_EQ(p[y * f.cellWidth + 7], '.') << c << " touches its right neighbour";
        for (int x = 0; x < f.cellWidth; ++x) EXPECT_EQ(p[x], '.') << c << " touches the line above";
    }
    EXPECT_EQ(pixels(' ').find('#'), std::string::npos);
    // Bytes the face lacks get a glyph of their own that is not blank.
    const std::string missing = pixels(200);
    EXPECT_NE(missing.find('#'), std::string::npos);
    EXPECT_EQ(pixels(0), missing);
    EXPECT_EQ(seen.count(missing), 0u);
}

TEST(Courier, FreeTypeOpensItAsCourierEightByTen) {
    // Needs an outside program, so the test is skipped, not failed, on machines without it.
    if (std::system("command -v ftdump >/dev/null 2>&1") != 0) GTEST_SKIP() << "ftdump is not installed";
    test::TempDir dir;
    const std::string out = dir.File("ftdump.txt");
    // Error output goes into the same file, so a failure message can show what the tool said.
    ASSERT_EQ(std::system(("ftdump '" + COURIER_FON + "' >'" + out + "' 2>&1").c_str()), 0) << dir.Read("ftdump.txt");
    const std::string text = dir.Read("ftdump.txt");
    // These checks match the tool's text with its exact column spacing; a change in its layout
    // would fail them even with a good font.
    EXPECT_NE(text.find("family:              Courier"), std::string::npos) << text;
    EXPECT_NE(text.find("winfonts"), std::string::npos) << text;
    EXPECT_NE(text.find("height 10, width 8"), std::string::npos) << text;
    EXPECT_NE(text.find("fixed width:         yes"), std::string::npos) << text;
}

}  // namespace
}  // namespace vx
