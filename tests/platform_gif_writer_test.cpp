// The GIF writer, read back with giflib: every frame shows the screen it was given, holds
// only the rectangle that changed, and stands for the delay asked for.
#include <gtest/gtest.h>

#include "platform/gfx/gif_writer.h"
#include "support/gif_frames.h"
#include "support/run_program.h"

namespace vx {
namespace {

using test::GifAnimation;
using test::ReadGifAnimation;
using test::RepeatRows;
using test::TempDir;

constexpr int W = 40;
constexpr int H = 10;

Framebuffer Blank(uint8_t colour) { return {W, H, std::vector<uint8_t>(W * H, colour)}; }

// Takes the screen by value, so the one passed in stays unchanged and can be the base of several
// frames. Rows are W pixels long: (5, 3) is index 3 * 40 + 5 = 125.
Framebuffer With(Framebuffer f, std::initializer_list<std::pair<int, int>> whitePixels) {
    for (auto [x, y] : whitePixels) f.pixels[y * W + x] = 1;
    return f;
}

// Finish() has to come before the file is read. Failures are recorded with EXPECT, since ASSERT
// cannot be used in a function that returns a value, and give an empty animation; the caller's
// ASSERT on the frame count then stops it from indexing frames that are not there.
GifAnimation WriteAndRead(const std::vector<Framebuffer>& screens, const GifOptions& options) {
    TempDir dir;
    std::string error;
    auto writer = GifWriter::Create(dir.File("a.gif"), W, H, options, error);
    EXPECT_TRUE(writer) << error;
    if (!writer) return {};
    for (const Framebuffer& s : screens) EXPECT_TRUE(writer->AddFrame(s)) << writer->Error();
    EXPECT_TRUE(writer->Finish()) << writer->Error();
    auto animation = ReadGifAnimation(dir.File("a.gif"), &error);
    EXPECT_TRUE(animation) << error;
    return animation.value_or(GifAnimation{});
}

TEST(GifWriter, FramesDecodeToTheScreensGivenAndHoldOnlyWhatChanged) {
    const Framebuffer start = With(Blank(0), {{0, 0}, {39, 9}});
    const std::vector<Framebuffer> screens = {
        start,
        With(start, {{5, 3}}),                   // one pixel
        With(start, {{5, 3}}),                   // nothing changed
        With(start, {{5, 3}, {2, 8}, {30, 1}}),  // two spots far apart: their bounding box
        With(Blank(1), {}),                      // everything
    };
    // An unchanged screen still yields a frame, of one pixel, to carry its delay. The spots (2, 8)
    // and (30, 1) span 29 columns and 8 rows, or 232. In the last step two corners are white
    // already, but their neighbours change, so the box is still the full screen. Row repeat
    // stretches only the height, so areas grow by that factor.
    const std::vector<int> areas = {W * H, 1, 1, (30 - 2 + 1) * (8 - 1 + 1), W * H};
    for (int repeat : {1, 2}) {
        SCOPED_TRACE("row repeat " + std::to_string(repeat));
        const GifAnimation a = WriteAndRead(screens, {repeat, 37});
        EXPECT_EQ(a.width, W);
        EXPECT_EQ(a.height, H * repeat);
        EXPECT_TRUE(a.loopsForever);
        ASSERT_EQ(a.frames.size(), screens.size());
        for (size_t i = 0; i < screens.size(); ++i) {
            EXPECT_EQ(a.frames[i], RepeatRows(screens[i], repeat)) << "frame " << i;
            EXPECT_EQ(a.delays[i], 37) << "frame " << i;
            EXPECT_EQ(a.frameAreas[i], areas[i] * repeat) << "frame " << i;
        }
    }
}

TEST(GifWriter, RefusesWhatItCannotWrite) {
    std::string error;
    EXPECT_FALSE(GifWriter::Create("/nonexistent-dir/a.gif", W, H, {}, error));
    EXPECT_NE(error, "");
    TempDir dir;
    EXPECT_FALSE(GifWriter::Create(dir.File("b.gif"), 0, H, {}, error));
    auto writer = GifWriter::Create(dir.File("c.gif"), W, H, {}, error);
    ASSERT_TRUE(writer);
    // The pixel data fits the stated H + 1 rows, so the frame is consistent in itself and is
    // refused only because its size differs from the writer's.
    EXPECT_FALSE(writer->AddFrame(Framebuffer{W, H + 1, std::vector<uint8_t>(W * (H + 1), 0)}));
}

}  // namespace
}  // namespace vx
