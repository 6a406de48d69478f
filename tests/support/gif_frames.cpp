/*
 * Decodes a GIF with giflib into two-valued pictures and stretches framebuffers by whole rows, so
 * that a decoded frame can be compared with a screen. One canvas lives through the whole decoding
 * loop: each image is painted into it at its own offset, then a copy is stored. Frame, delay and
 * area are appended together, so one index serves all three vectors.
 */
#include "tests/support/gif_frames.h"

#include <gif_lib.h>

#include <cstring>

namespace vx::test {

namespace {

bool IsLoopBlock(const SavedImage& image) {
    // The last block is never examined: the name counts only with another block after it, where
    // the loop data goes.
    for (int i = 0; i + 1 < image.ExtensionBlockCount; ++i) {
        const ExtensionBlock& a = image.ExtensionBlocks[i];
        if (a.Function == APPLICATION_EXT_FUNC_CODE && a.ByteCount == 11 &&
            std::memcmp(a.Bytes, "NETSCAPE2.0", 11) == 0)
            return true;
    }
    return false;
}

}  // namespace

std::optional<GifAnimation> ReadGifAnimation(const std::string& path, std::string* error) {
    int code = 0;
    GifFileType* gif = DGifOpenFileName(path.c_str(), &code);
    // Also serves a failed open, when there is no handle to close. The code comes by value, as
    // closing may overwrite `code`.
    auto fail = [&](int c) -> std::optional<GifAnimation> {
        if (error) *error = GifErrorString(c);
        if (gif) DGifCloseFile(gif, &code);
        return std::nullopt;
    };
    if (!gif) return fail(code);
    if (DGifSlurp(gif) != GIF_OK) return fail(gif->Error);
    GifAnimation out;
    out.width = gif->SWidth;
    out.height = gif->SHeight;
    Framebuffer canvas{out.width, out.height, std::vector<uint8_t>(static_cast<size_t>(out.width) * out.height, 0)};
    for (int i = 0; i < gif->ImageCount; ++i) {
        const SavedImage& image = gif->SavedImages[i];
        if (IsLoopBlock(image)) out.loopsForever = true;
        const GifImageDesc& d = image.ImageDesc;
        // A frame's own colour table takes precedence over the file's shared one.
        const ColorMapObject* map = d.ColorMap ? d.ColorMap : gif->SColorMap;
        for (int y = 0; y < d.Height; ++y)
            for (int x = 0; x < d.Width; ++x) {
                const int index = image.RasterBits[static_cast<size_t>(y) * d.Width + x];
                const GifColorType c = map->Colors[index];
                // The three channels must average at least 128: grey 128 sums to 384 and gives 1,
                // grey 127 sums to 381 and gives 0.
                canvas.pixels[static_cast<size_t>(d.Top + y) * out.width + d.Left + x] =
                    (c.Red + c.Green + c.Blue) >= 3 * 128 ? 1 : 0;
            }
        // Without a control block the frame's delay is recorded as 0.
        GraphicsControlBlock control{};
        DGifSavedExtensionToGCB(gif, i, &control);
        out.frames.push_back(canvas);
        out.delays.push_back(control.DelayTime);
        out.frameAreas.push_back(d.Width * d.Height);
    }
    DGifCloseFile(gif, &code);
    return out;
}

Framebuffer RepeatRows(const Framebuffer& screen, int repeat) {
    Framebuffer out{screen.width, screen.height * repeat, {}};
    out.pixels.reserve(static_cast<size_t>(out.width) * out.height);
    for (int y = 0; y < screen.height; ++y)
        for (int k = 0; k < repeat; ++k)
            out.pixels.insert(out.pixels.end(), screen.pixels.begin() + static_cast<ptrdiff_t>(y) * screen.width,
                              screen.pixels.begin() + static_cast<ptrdiff_t>(y + 1) * screen.width);
    return out;
}

}  // namespace vx::test
