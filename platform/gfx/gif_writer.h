#pragma once
// Successive framebuffers as one animated GIF: two colours, each frame holding only the
// rectangle that changed since the one before, rows repeated for the monitor's pixel shape.
#include <memory>
#include <string>

#include "platform/gfx/framebuffer.h"

namespace vx {

struct GifOptions {
    int rowRepeat = 1;              // each framebuffer row shown this many times
    int delayCentiseconds = 100;    // how long each frame stands
};

class GifWriter {
public:
    // Opens the file; null with the reason in `error` when it can't be written.
    static std::unique_ptr<GifWriter> Create(const std::string& path, int width, int height,
                                             const GifOptions& options, std::string& error);
    ~GifWriter();
    GifWriter(const GifWriter&) = delete;
    GifWriter& operator=(const GifWriter&) = delete;

    // Adds the next screen (its size must be the one given to Create); false on a write error.
    bool AddFrame(const Framebuffer& screen);
    // Ends the file; false when that fails. Called by the destructor when not called before.
    bool Finish();
    const std::string& Error() const { return error_; }

private:
    struct Rect {
        int left, top, width, height;
    };
    GifWriter(void* file, int width, int height, const GifOptions& options);
    Rect ChangedRect(const Framebuffer& screen) const;
    bool Fail(int code);

    void* file_;  // the library's GifFileType
    int width_;
    int height_;
    GifOptions options_;
    Framebuffer previous_;  // empty before the first frame
    std::string error_;
};

}  // namespace vx
