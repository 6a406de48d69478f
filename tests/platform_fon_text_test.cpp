// Fonts in the graphics layer: finding font files, choosing a face and size, drawing text.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "platform/gfx/graphics.h"
#include "platform/display/headless/headless_display.h"
#include "tests/support/run_program.h"

namespace vx {
namespace {

// A face whose glyph for code c has ink where (x + y + c) % 3 == 0, or everywhere / nowhere.
enum class Ink { Pattern, Full, None };
// Builds the font in memory with 26 glyphs, 'A' to 'Z', each stored as a full cell row by row.
// With fixed false, odd codes keep the full width and even ones are a pixel narrower: 'A' (65) is
// 5 wide and 'B' (66) is 4 in a cell of 5. The pattern stays within the glyph's own width. For
// 'A', 65 % 3 is 2, so (1, 0) has ink and (0, 0) has none. The default is given as a code here,
// not as an offset from the first.
BitmapFont Face(const std::string& name, int width, int height, bool fixed = true, Ink ink = Ink::Pattern) {
    BitmapFont f;
    f.faceName = name;
    f.cellWidth = static_cast<int16_t>(width);
    f.cellHeight = static_cast<int16_t>(height);
    f.firstChar = 'A';
    f.lastChar = 'Z';
    f.defaultChar = 'Q';
    for (int c = f.firstChar; c <= f.lastChar; ++c) {
        f.glyphWidth.push_back(static_cast<int16_t>(fixed || c % 2 ? width : width - 1));
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                f.glyphPixels.push_back(ink == Ink::Full || (ink == Ink::Pattern && (x + y + c) % 3 == 0 && x < f.glyphWidth.back()));
    }
    return f;
}

// The stream is a temporary, closed at the end of the statement, so the file is complete when a
// test goes on to register it.
void WriteFon(const std::string& path, const std::vector<BitmapFont>& faces) {
    const auto bytes = WriteFonFile(faces, "test");
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// Runs each test in an empty directory of its own, with a 640 x 200 screen.
class FontTest : public ::testing::Test {
protected:
    FontTest() : display(HeadlessDisplay::Options{}), g(&display) {}
    void SetUp() override {
        // RegisterFonts is given bare patterns and looks in the current directory, so the test
        // moves into its own. The old path is kept first, because TearDown has to leave the
        // temporary directory before the fixture is destroyed.
        previous = std::filesystem::current_path();
        std::filesystem::current_path(dir.Path());
        ASSERT_NE(g.SetVideoMode(MODE_CGA_HIRES), 0);
    }
    void TearDown() override { std::filesystem::current_path(previous); }
    int Pixel(int x, int y) const { return g.Screen().At(x, y); }
    // Adds up pixel values, which equals the number of lit pixels because this mode has only the
    // colours 0 and 1.
    int CountSet() const {
        int n = 0;
        for (uint8_t p : g.Screen().pixels) n += p;
        return n;
    }
    // Goes the whole way through a file: write, register, then choose by name. A failed ASSERT
    // here leaves this helper only, and the calling test carries on.
    void UseFace(const BitmapFont& face) {
        WriteFon(dir.File("face.fon"), {face});
        ASSERT_EQ(g.RegisterFonts("*.FON"), 1);
        ASSERT_EQ(g.SetFont("t'" + face.faceName + "'"), 0);
    }

    // Members are built in this order and destroyed in reverse. The display must stay ahead of g,
    // which is given its address in the constructor.
    test::TempDir dir;
    std::filesystem::path previous;
    HeadlessDisplay display;
    Graphics g;
};

TEST_F(FontTest, TextSetsOnlyGlyphPixelsInTheCurrentColourCellAfterCell) {
    const BitmapFont face = Face("Test", 5, 7);
    UseFace(face);
    int16_t w = 0, h = 0;
    g.GetFontInfo(w, h);
    EXPECT_EQ(w, 5);
    EXPECT_EQ(h, 7);
    // White on black: exactly the glyph pixels, the first cell's top-left at the position.
    g.SetColour(1);
    g.MoveTo(100, 50);
    g.OutText("AB");
    int expected = 0;
    for (int i = 0; i < 2; ++i)
        for (int y = 0; y < 7; ++y)
            for (int x = 0; x < 5; ++x) {
                const int ink = face.GlyphPixel(static_cast<uint8_t>("AB"[i]), x, y);
                EXPECT_EQ(Pixel(100 + 5 * i + x, 50 + y), ink) << i << " " << x << " " << y;
                expected += ink;
            }
    // The loop looks inside the two cells; the total over the whole screen shows that nothing was
    // drawn outside them.
    EXPECT_EQ(CountSet(), expected);
    // The same text in black erases it.
    g.SetColour(0);
    // Drawing moves the text position, so it is set again to hit the same pixels.
    g.MoveTo(100, 50);
    g.OutText("AB");
    EXPECT_EQ(CountSet(), 0);
    // Black on white leaves the paper of every cell white.
    g.SetColour(1);
    g.Rectangle(RECT_FILLED, 0, 0, 639, 199);
    g.SetColour(0);
    g.MoveTo(10, 10);
    g.OutText("C");
    int ink = 0;
    for (int y = 0; y < 7; ++y)
        for (int x = 0; x < 5; ++x) {
            EXPECT_EQ(Pixel(10 + x, 10 + y), 1 - face.GlyphPixel('C', x, y));
            ink += face.GlyphPixel('C', x, y);
        }
    // The screen was filled white, 640 * 200 = 128000 pixels, so only the ink of 'C' may be gone
    // from the count.
    EXPECT_EQ(CountSet(), 640 * 200 - ink);
}

TEST_F(FontTest, TextGoesOnFromWhereTheLastTextEnded) {
    UseFace(Face("Test", 5, 7, true, Ink::Full));
    g.MoveTo(0, 0);
    g.OutText("AB");
    g.OutText("C");
    // Three solid cells side by side. An overlap would lower the count, and a gap would shift the
    // last pixel of 'C' away from (14, 6).
    EXPECT_EQ(CountSet(), 3 * 5 * 7);
    EXPECT_EQ(Pixel(14, 6), 1);
    EXPECT_EQ(Pixel(15, 0), 0);
}

TEST_F(FontTest, BytesOutsideTheFaceDrawItsDefaultGlyph) {
    const BitmapFont face = Face("Test", 5, 7);
    UseFace(face);
    // The codes 0x61, 0x01, 0xFF and 0x20 all lie outside 'A'..'Z'. The lower-case letter is not
    // folded to its capital, and 0xFF starts no UTF-8 character, so it is looked up as code 255.
    for (const char* text : {"a", "\x01", "\xff", " "}) {
        g.ClearScreen();
        g.MoveTo(20, 20);
        g.OutText(text);
        for (int y = 0; y < 7; ++y)
            for (int x = 0; x < 5; ++x) EXPECT_EQ(Pixel(20 + x, 20 + y), face.GlyphPixel('Q', x, y)) << int(text[0]);
    }
}

// Names in PGN files are UTF-8: a character takes one cell, drawn as the face's Latin-1
// glyph where it has one, else as '?' (here the default glyph: the face has no '?'); a byte
// that starts no UTF-8 character stays the code it is.
TEST_F(FontTest, AUtf8CharacterTakesOneCellAsItsLatin1GlyphOrAQuestionMark) {
    BitmapFont face = Face("Test", 5, 7);
    // Appends the glyphs for 91 to 255 in code order, widths and pixels together, since a glyph is
    // found by its distance from firstChar. lastChar is raised afterwards because the loop starts
    // from its old value.
    for (int c = face.lastChar + 1; c <= 0xFF; ++c) {
        face.glyphWidth.push_back(5);
        for (int y = 0; y < 7; ++y)
            for (int x = 0; x < 5; ++x) face.glyphPixels.push_back((x * y + c) % 4 == 0);
    }
    face.lastChar = 0xFF;
    UseFace(face);
    g.MoveTo(20, 20);
    // Six bytes make three cells. C3 A9 decodes to E9, which the face has. E2 82 AC decodes to
    // 20AC, outside Latin-1, so it becomes '?' (63), which lies below 'A' and falls to 'Q'. The
    // final E9 would open a longer sequence but nothing follows it, so it stays E9.
    g.OutText("\xC3\xA9\xE2\x82\xAC\xE9");  // é as UTF-8, the euro sign, é as one Latin-1 byte
    const int expected[] = {0xE9, 'Q', 0xE9};
    for (int cell = 0; cell < 3; ++cell)
        for (int y = 0; y < 7; ++y)
            for (int x = 0; x < 5; ++x)
                EXPECT_EQ(Pixel(20 + 5 * cell + x, 20 + y), face.GlyphPixel(static_cast<uint8_t>(expected[cell]), x, y))
                    << "cell " << cell;
    // Three cells of 5 from x = 20 end at 34, so a character drawn byte by byte would leave ink
    // from 35 on.
    for (int y = 0; y < 7; ++y)
        for (int x = 0; x < 5; ++x) EXPECT_EQ(Pixel(35 + x, 20 + y), 0) << "a fourth cell";
}

TEST_F(FontTest, TextIsClippedAtEveryScreenEdge) {
    UseFace(Face("Test", 5, 7, true, Ink::Full));
    // "AA" in full ink is a block 10 wide and 7 high, so the count is the area left on screen. At
    // (637, 10) three columns remain, 3 * 7. At (-7, -6) the first cell is wholly off, the second
    // keeps three columns, and only the last row is visible.
    struct Case {
        int x, y;
        int visible;  // pixels of "AA" left on screen
    } cases[] = {{637, 10, 3 * 7}, {10, 196, 10 * 4}, {-3, 10, 7 * 7}, {10, -5, 10 * 2},
                 {-7, -6, 3 * 1}, {640, 0, 0}, {0, 200, 0}, {-10, 0, 0}, {-100000, -100000, 0}};
    for (const Case& c : cases) {
        g.ClearScreen();
        g.MoveTo(c.x, c.y);
        g.OutText("AA");
        EXPECT_EQ(CountSet(), c.visible) << c.x << "," << c.y;
    }
}

TEST_F(FontTest, WithoutAFontTextDrawsNothing) {
    g.OutText("ABC");
    WriteFon(dir.File("face.fon"), {Face("Test", 5, 7, true, Ink::Full)});
    ASSERT_EQ(g.RegisterFonts("*.fon"), 1);
    g.OutText("ABC");  // registered, not yet set
    EXPECT_EQ(CountSet(), 0);
    ASSERT_EQ(g.SetFont("t'test'"), 0);
    // Unregistering also drops the font in use, so text stops and the reported size falls to 0 by
    // 0.
    g.UnregisterFonts();
    g.MoveTo(0, 0);
    g.OutText("ABC");
    EXPECT_EQ(CountSet(), 0);
    // Started at -1 so that the zeros expected below must have been written by GetFontInfo.
    int16_t w = -1, h = -1;
    g.GetFontInfo(w, h);
    EXPECT_EQ(w, 0);
    EXPECT_EQ(h, 0);
    EXPECT_NE(g.SetFont("t'test'"), 0) << "unregistered fonts are gone";
}

TEST_F(FontTest, SetFontPicksTheFaceAndTheExactOrNearestSize) {
    // The order of the faces matters, as equal candidates go to the one registered first.
    WriteFon(dir.File("fonts.fon"), {Face("Courier", 8, 10), Face("Courier", 9, 14), Face("Courier", 6, 8),
                                      Face("Courier", 7, 10), Face("Helv", 8, 10, false)});
    ASSERT_EQ(g.RegisterFonts("*.FON"), 5);
    // Height is weighed before width, and a near size is accepted only with b. For h12w8b the
    // heights 10 and 14 are both 2 away, so the earlier 8 by 10 is taken. For h10w20b both
    // Couriers of height 10 are too narrow, and 8 is nearer to 20 than 7. Best fit covers size
    // only: an unknown face name still fails.
    struct Case {
        const char* options;
        int width, height;  // 0: set font fails
    } cases[] = {
        {"t'courier'h3w2b", 6, 8},    // nearest height first
        {"t'COURIER'h10w8", 8, 10},   // exact; face names match in any case
        {"t'courier'h10w7", 7, 10},
        {"t'courier'h10", 8, 10},     // the first of that height
        {"t'courier'w9", 9, 14},
        {"t'courier'", 8, 10},
        {"t'courier'h11w8", 0, 0},    // no such size, and no best fit asked
        {"t'courier'h11w8b", 8, 10},
        {"t'courier'h12w8b", 8, 10},  // as near as 14: the first registered wins
        {"t'courier'h13w8b", 9, 14},
        {"t'courier'h10w20b", 8, 10},
        {"T'Courier' H10 W8 B", 8, 10},
        {"h8w6", 6, 8},               // any face
        {"t'helv'h10", 8, 10},
        {"t'helv'f", 0, 0},           // fixed pitch only
        {"t'courier'p", 0, 0},        // proportional only
        {"t'courier'r", 8, 10},
        {"t'times'h10w8b", 0, 0},
        {"t''b", 0, 0},
        {"t'courier", 0, 0},
        {"t'courier'hx", 0, 0},
        {"t'courier'q", 0, 0},
        {"t'courier'v", 0, 0},        // no vector fonts
    };
    for (const Case& c : cases) {
        // Each case starts from the 9 by 14 face, so a refused request can be seen to leave height
        // 14 in place.
        ASSERT_EQ(g.SetFont("t'courier'h14"), 0);
        const int16_t result = g.SetFont(c.options);
        int16_t w = 0, h = 0;
        g.GetFontInfo(w, h);
        if (c.width == 0) {
            EXPECT_NE(result, 0) << c.options;
            EXPECT_EQ(h, 14) << c.options << ": a failed set font keeps the font";
        } else {
            EXPECT_EQ(result, 0) << c.options;
            EXPECT_EQ(w, c.width) << c.options;
            EXPECT_EQ(h, c.height) << c.options;
        }
    }
}

TEST_F(FontTest, RegisterFindsMatchingFilesInAnyCaseAndCountsTheirFaces) {
    EXPECT_LT(g.RegisterFonts("*.FON"), 0) << "no font files";
    std::ofstream(dir.File("broken.fon")) << "not a font";
    // A file that does not parse adds no faces, and a call that finds none returns a negative
    // number, not zero.
    EXPECT_LT(g.RegisterFonts("*.FON"), 0) << "only a malformed file";
    WriteFon(dir.File("one.fon"), {Face("A", 5, 7)});
    WriteFon(dir.File("TWO.Fon"), {Face("B", 5, 7), Face("C", 6, 8)});
    WriteFon(dir.File("three.fnt"), {Face("D", 5, 7)});
    std::filesystem::create_directory(dir.File("dir.fon"));
    // one.fon gives one face and TWO.Fon two. The malformed file and the directory named dir.fon
    // are passed over, and three.fnt does not match the pattern.
    EXPECT_EQ(g.RegisterFonts("*.FON"), 3);
    g.UnregisterFonts();
    EXPECT_EQ(g.RegisterFonts("t?o.fon"), 2);
    EXPECT_EQ(g.SetFont("t'c'"), 0);
    // 'A' came from one.fon, which the second pattern does not match; finding it would mean the
    // earlier registration had survived.
    EXPECT_NE(g.SetFont("t'a'"), 0);
}

TEST_F(FontTest, TheCurrentDirectoryComesBeforeTheDataDirectories) {
    test::TempDir data;
    // The data directory holds a blank 5 by 7 Courier, so the ink on screen tells which
    // directory's face was picked.
    WriteFon(data.File("COURIER.FON"), {Face("Courier", 5, 7, true, Ink::None), Face("Courier", 8, 10)});
    // Names the data directory twice in different spellings and the current directory once more.
    // Comparing the paths as plain text would count the same faces again.
    g.SetFontDirectories({data.Path(), data.Path() + "/.", dir.Path()});
    EXPECT_EQ(g.RegisterFonts("*.FON"), 2) << "fonts of the data directory, each directory read once";
    WriteFon(dir.File("mine.fon"), {Face("Courier", 5, 7, true, Ink::Full)});
    g.UnregisterFonts();
    // One face from mine.fon and two from the data directory. Reading the current directory a
    // second time through the list would make it 4.
    EXPECT_EQ(g.RegisterFonts("*.FON"), 3);
    ASSERT_EQ(g.SetFont("t'courier'h7w5"), 0);
    g.MoveTo(0, 0);
    g.OutText("A");
    EXPECT_EQ(CountSet(), 5 * 7) << "the current directory's face was not chosen";
}

TEST_F(FontTest, RegisteringMoreKeepsTheChosenFont) {
    UseFace(Face("Test", 5, 7, true, Ink::Full));
    // Eight further files make the set of registered faces grow while one is in use. The chosen
    // face must stay usable through that, and its solid 5 by 7 glyph gives exactly 35 pixels.
    for (int i = 0; i < 8; ++i) WriteFon(dir.File("more" + std::to_string(i) + ".fon"), {Face("Other", 6, 8)});
    EXPECT_EQ(g.RegisterFonts("more*.fon"), 8);
    g.MoveTo(0, 0);
    g.OutText("A");
    EXPECT_EQ(CountSet(), 5 * 7);
}

TEST_F(FontTest, PlainTextUsesTheBuiltInFontWithNoFontRegistered) {
    // The expected pixels are parsed from the same bytes the program carries, so the test holds
    // whatever the glyphs look like.
    auto builtin = ParseFonFile(BuiltinFonFile());
    ASSERT_TRUE(builtin && builtin->size() == 1);
    const BitmapFont& font = builtin->front();
    g.SetColour(0);  // plain text has its own colours
    // Plain text keeps its own position: the output is expected from the top-left corner, not from
    // (300, 100), and the second call goes on where the first stopped.
    g.MoveTo(300, 100);
    g.OutPlainText("Er");
    g.OutPlainText("r");
    for (int i = 0; i < 3; ++i)
        for (int y = 0; y < font.cellHeight; ++y)
            for (int x = 0; x < font.cellWidth; ++x)
                EXPECT_EQ(Pixel(i * font.cellWidth + x, y), font.GlyphPixel(static_cast<uint8_t>("Err"[i]), x, y));
    EXPECT_GT(CountSet(), 0);
    // Drawing in its own colours must leave the colour set by the caller as it was.
    EXPECT_EQ(g.CurrentColour(), 0);
}

}  // namespace
}  // namespace vx
