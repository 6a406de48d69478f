#include "platform/gif_writer.h"

#include "platform/safe_file.h"

#include <gif_lib.h>

#include <algorithm>
#include <utility>
#include <vector>

namespace vx {

namespace {

GifFileType* Gif(void* file) { return static_cast<GifFileType*>(file); }

// Colour 0 black and 1 white, as in the framebuffer.
ColorMapObject* TwoColourMap() {
    const GifColorType colours[2] = {{0, 0, 0}, {255, 255, 255}};
    return GifMakeMapObject(2, colours);
}

// Browsers and viewers loop an animation forever when this block is there.
bool PutLoopForever(GifFileType* gif) {
    static const unsigned char netscape[] = "NETSCAPE2.0";
    static const unsigned char loopForever[] = {1, 0, 0};
    return EGifPutExtensionLeader(gif, APPLICATION_EXT_FUNC_CODE) == GIF_OK &&
           EGifPutExtensionBlock(gif, 11, netscape) == GIF_OK &&
           EGifPutExtensionBlock(gif, 3, loopForever) == GIF_OK && EGifPutExtensionTrailer(gif) == GIF_OK;
}

// The library's output: every byte goes to the new file; a short write fails the frame.
int WriteOut(GifFileType* gif, const GifByteType* bytes, int length) {
    auto* out = static_cast<FileReplacement*>(gif->UserData);
    return out->Write({reinterpret_cast<const char*>(bytes), static_cast<size_t>(length)}) ? length : 0;
}

}  // namespace

std::unique_ptr<GifWriter> GifWriter::Create(const std::string& path, int width, int height,
                                             const GifOptions& options, std::string& error) {
    const int shownHeight = height * options.rowRepeat;
    if (width < 1 || height < 1 || options.rowRepeat < 1 || width > 0xFFFF || shownHeight > 0xFFFF ||
        options.delayCentiseconds < 0 || options.delayCentiseconds > 0xFFFF) {
        error = "no GIF of that size or delay";
        return nullptr;
    }
    // Written to a new file renamed into place by Finish, so a failed write leaves the old
    // file; the library hands every byte to WriteOut, which keeps the first failure.
    auto out = std::make_unique<FileReplacement>();
    std::string why;
    if (!out->Begin(path, why)) {
        error = "can't write " + path + ": " + why;
        return nullptr;
    }
    int code = 0;
    GifFileType* gif = EGifOpen(out.get(), WriteOut, &code);
    if (!gif) {
        error = "can't write " + path + ": " + GifErrorString(code);
        return nullptr;
    }
    // Delays and the loop block need the 89a form.
    EGifSetGifVersion(gif, true);
    ColorMapObject* map = TwoColourMap();
    const bool ok = map && EGifPutScreenDesc(gif, width, shownHeight, 1, 0, map) == GIF_OK && PutLoopForever(gif);
    GifFreeMapObject(map);
    if (!ok) {
        error = "can't write " + path + ": " + GifErrorString(gif->Error);
        EGifCloseFile(gif, &code);
        return nullptr;
    }
    return std::unique_ptr<GifWriter>(new GifWriter(gif, std::move(out), width, height, options));
}

GifWriter::GifWriter(void* file, std::unique_ptr<FileReplacement> out, int width, int height, const GifOptions& options)
    : file_(file), out_(std::move(out)), width_(width), height_(height), options_(options) {}

// A writer never finished leaves no file: the old one, if any, stays.
GifWriter::~GifWriter() {
    if (!file_) return;
    int code = 0;
    EGifCloseFile(Gif(file_), &code);
    out_->Abandon();
}

// The system's reason when a write failed (a full disk says so), else the library's.
bool GifWriter::Fail(int code) {
    if (error_.empty()) error_ = out_->WriteError();
    if (error_.empty()) error_ = GifErrorString(code);
    return false;
}

// The smallest rectangle holding every pixel that differs from the previous frame; the whole
// screen for the first frame, and one pixel when nothing changed (a frame must hold some).
GifWriter::Rect GifWriter::ChangedRect(const Framebuffer& screen) const {
    if (previous_.pixels.empty()) return {0, 0, width_, height_};
    int left = width_, right = -1, top = height_, bottom = -1;
    for (int y = 0; y < height_; ++y) {
        const uint8_t* now = &screen.pixels[static_cast<size_t>(y) * width_];
        const uint8_t* before = &previous_.pixels[static_cast<size_t>(y) * width_];
        if (std::equal(now, now + width_, before)) continue;
        top = std::min(top, y);
        bottom = y;
        for (int x = 0; x < width_; ++x) {
            if (now[x] != before[x]) {
                left = std::min(left, x);
                right = std::max(right, x);
            }
        }
    }
    if (bottom < 0) return {0, 0, 1, 1};
    return {left, top, right - left + 1, bottom - top + 1};
}

bool GifWriter::AddFrame(const Framebuffer& screen) {
    if (!file_) return false;
    if (screen.width != width_ || screen.height != height_ ||
        screen.pixels.size() != static_cast<size_t>(width_) * height_) {
        error_ = "frame of another size";
        return false;
    }
    GifFileType* gif = Gif(file_);
    // Each frame is drawn over the one before, which is left in place.
    GraphicsControlBlock control{};
    control.DisposalMode = DISPOSE_DO_NOT;
    control.DelayTime = options_.delayCentiseconds;
    control.TransparentColor = NO_TRANSPARENT_COLOR;
    GifByteType controlBytes[4];
    const size_t controlLength = EGifGCBToExtension(&control, controlBytes);
    if (EGifPutExtension(gif, GRAPHICS_EXT_FUNC_CODE, static_cast<int>(controlLength), controlBytes) != GIF_OK)
        return Fail(gif->Error);

    const Rect r = ChangedRect(screen);
    const int repeat = options_.rowRepeat;
    if (EGifPutImageDesc(gif, r.left, r.top * repeat, r.width, r.height * repeat, false, nullptr) != GIF_OK)
        return Fail(gif->Error);
    std::vector<GifPixelType> line(static_cast<size_t>(r.width));
    for (int y = r.top; y < r.top + r.height; ++y) {
        const uint8_t* row = &screen.pixels[static_cast<size_t>(y) * width_ + r.left];
        for (int x = 0; x < r.width; ++x) line[x] = row[x] ? 1 : 0;
        for (int k = 0; k < repeat; ++k)
            if (EGifPutLine(gif, line.data(), r.width) != GIF_OK) return Fail(gif->Error);
    }
    previous_ = screen;
    return true;
}

bool GifWriter::Finish() {
    if (!file_) return error_.empty();
    int code = 0;
    const bool closed = EGifCloseFile(Gif(file_), &code) == GIF_OK;
    file_ = nullptr;
    if (!closed) Fail(code);
    if (!error_.empty()) {
        out_->Abandon();
        return false;
    }
    std::string why;
    if (!out_->Commit(why)) error_ = why;
    return error_.empty();
}

}  // namespace vx
