// Choosing the viewer's font at start-up, and the two ways that can end the viewer.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "platform/display/headless/headless_display.h"
#include "platform/gfx/png_io.h"
#include "tests/support/run_program.h"
#include "viewer/context.h"
#include "viewer/display/fonts.h"

namespace vx {
namespace {

// Font files made up on the spot are put in an otherwise bare directory, and the viewer's font
// choice is run against them, first by calling SelectFont and then by starting the built program.
// A face is built in memory, written as a .FON file and found through the current directory, so
// the files must be in place before the choice is made. Failure arrives as a ProgramExit in the
// direct tests, and as an exit status and error text in the program tests.
BitmapFont Face(const std::string& name, int width, int height) {
    BitmapFont f;
    f.faceName = name;
    f.cellWidth = static_cast<int16_t>(width);
    f.cellHeight = static_cast<int16_t>(height);
    f.firstChar = ' ';
    f.lastChar = '~';
    f.defaultChar = '?';
    // Every glyph is a solid block with one entry a pixel. The range from blank to tilde has 95
    // characters, so an 8 by 10 face takes 95 * 80 = 7600 entries.
    f.glyphPixels.assign(static_cast<size_t>(f.lastChar - f.firstChar + 1) * width * height, 1);
    return f;
}

void WriteFon(const std::string& path, const std::vector<BitmapFont>& faces) {
    const auto bytes = WriteFonFile(faces, "test");
    // The stream is a temporary, so the file is flushed and closed at the end of this statement,
    // before anything looks for it.
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

bool AnyPixelSet(const Framebuffer& screen, int x1, int y1, int x2, int y2) {
    for (int y = y1; y <= y2; ++y)
        for (int x = x1; x <= x2; ++x)
            if (screen.At(x, y)) return true;
    return false;
}

// SelectFont on a headless screen, run in an empty directory of its own.
class SelectFontTest : public ::testing::Test {
protected:
    // Members are built in the order they are declared: the graphics need the display, and the
    // context needs both. Keep that order when adding members.
    SelectFontTest() : display(HeadlessDisplay::Options{}), g(&display), vx(g, display) {}
    void SetUp() override {
        previous = std::filesystem::current_path();
        std::filesystem::current_path(dir.Path());
        ASSERT_NE(g.SetVideoMode(MODE_CGA_HIRES), 0);
    }
    // The test leaves the directory before the fixture, and dir with it, is destroyed.
    void TearDown() override { std::filesystem::current_path(previous); }

    test::TempDir dir;
    std::filesystem::path previous;
    HeadlessDisplay display;
    Graphics g;
    ViewerContext vx;
};

TEST_F(SelectFontTest, TakesTheCourierFaceNearestTheRequest) {
    // The 8 by 10 Courier comes last, so taking the first face, or the first Courier, would fail.
    WriteFon(dir.File("FONTS.FON"), {Face("Helv", 6, 8), Face("Courier", 8, 13), Face("Courier", 8, 10)});
    SelectFont(vx.graphics);
    int16_t w = 0, h = 0;
    g.GetFontInfo(w, h);
    EXPECT_EQ(w, 8);
    EXPECT_EQ(h, 10);
}

TEST_F(SelectFontTest, NoFontFileEndsWithTheRegisterMessageOnTheGraphicsScreen) {
    try {
        SelectFont(vx.graphics);
        // Reached only if SelectFont comes back, which it must not do without a font.
        FAIL() << "SelectFont returned";
    } catch (const ProgramExit& exit) {
        EXPECT_EQ(exit.status, 1);
        EXPECT_EQ(exit.message, "Error:  can't register fonts");
    }
    ASSERT_EQ(g.Screen().width, 640) << "the mode stays";
    // The message has 28 characters of 8 pixels, so it covers columns 0 to 223 of the top ten
    // rows. Nothing may be drawn below them.
    EXPECT_TRUE(AnyPixelSet(g.Screen(), 0, 0, 28 * 8 - 1, 9)) << "no plain text at the top left";
    EXPECT_FALSE(AnyPixelSet(g.Screen(), 0, 10, 639, 199));
}

TEST_F(SelectFontTest, FontsWithoutCourierRestoreTheModeAndEndWithTheSetFontMessage) {
    // The face has the same 8 by 10 size that wins in the Courier test, so only its name can rule
    // it out.
    WriteFon(dir.File("HELV.FON"), {Face("Helv", 8, 10)});
    try {
        SelectFont(vx.graphics);
        FAIL() << "SelectFont returned";
    } catch (const ProgramExit& exit) {
        EXPECT_EQ(exit.status, 1);
        EXPECT_EQ(exit.message, "Error:  can't set font");
    }
    // Width 0 is the state before any graphics mode was set. With no font file the mode stays at
    // 640 instead.
    EXPECT_EQ(g.Screen().width, 0) << "the start mode was not restored";
}

// The built viewer, copied alone into a directory, so no font lies beside it.
class ViewerFonts : public ::testing::Test {
protected:
    void SetUp() override {
        std::filesystem::copy_file(test::BinDir() + "/vxreader", dir.File("vxreader"));
        dir.Write("game.txt", "1. e2-e4 e7-e5\n");
    }
    // The display is headless and screenshots go to the test's directory, so the last screen can
    // be read back after the program has ended.
    test::ProgramResult Run() {
        return test::RunProgram(dir.File("vxreader"), {"game.txt"},
                                {{"VX_DISPLAY", "headless"}, {"VX_ADAPTER", "cga"}, {"VX_SCREENSHOTS", dir.Path()},
                                 {"VX_KEYS", ""}, {"VX_CLOCK", ""}},
                                dir.Path());
    }
    test::TempDir dir;
};

TEST_F(ViewerFonts, NoFontFileEndsTheViewerWithItsMessage) {
    auto result = Run();
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(result.out, "");
    EXPECT_EQ(result.err, "Error:  can't register fonts\n");
    // The message was on the graphics screen before the viewer gave it back.
    auto screen = ReadPng(dir.File("final.png"));
    // Asserted because the picture is dereferenced on the next line.
    ASSERT_TRUE(screen.has_value());
    EXPECT_TRUE(AnyPixelSet(*screen, 0, 0, 28 * 8 - 1, 9));
}

TEST_F(ViewerFonts, FontsWithoutACourierFaceEndTheViewerWithItsMessage) {
    WriteFon(dir.File("HELV.FON"), {Face("Helv", 8, 10), Face("Helv", 6, 8)});
    auto result = Run();
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(result.out, "");
    EXPECT_EQ(result.err, "Error:  can't set font\n");
}

TEST_F(ViewerFonts, OurCourierInTheCurrentDirectoryIsEnough) {
    // The copy has a lower-case name while WriteFon's callers use upper case, so the search has to
    // accept both.
    std::filesystem::copy_file(test::BinDir() + "/COURIER.FON", dir.File("courier.fon"));
    auto result = Run();
    EXPECT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(result.err.find("Error:"), std::string::npos) << result.err;
}

}  // namespace
}  // namespace vx
