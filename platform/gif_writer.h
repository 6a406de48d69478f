#pragma once
// Successive framebuffers as one animated GIF: two colours, each frame holding only the
// rectangle that changed since the one before, rows repeated for the monitor's pixel shape.
#include <memory>
#include <string>

#include "platform/framebuffer.h"

namespace vx {

class FileReplacement;

struct GifOptions {
    int rowRepeat = 1;              // each framebuffer row shown this many times
    int delayCentiseconds = 100;    // how long each frame stands
};

class GifWriter {
public:
    // Starts the file: a new one beside `path`, put in its place by Finish (see
    // FileReplacement); null with the reason in `error` when it can't be written.
    static std::unique_ptr<GifWriter> Create(const std::string& path, int width, int height,
                                             const GifOptions& options, std::string& error);
    ~GifWriter();
    GifWriter(const GifWriter&) = delete;
    GifWriter& operator=(const GifWriter&) = delete;

    // Adds the next screen (its size must be the one given to Create); false on a write error.
    bool AddFrame(const Framebuffer& screen);
    // Ends the file and puts it in place; false when any write, the sync, the close or the
    // rename failed, and then the old file (if any) is as it was. A writer destroyed before
    // Finish leaves no file.
    bool Finish();
    const std::string& Error() const { return error_; }

private:
    struct Rect {
        int left, top, width, height;
    };
    GifWriter(void* file, std::unique_ptr<FileReplacement> out, int width, int height, const GifOptions& options);
    Rect ChangedRect(const Framebuffer& screen) const;
    bool Fail(int code);

    void* file_;  // the library's GifFileType
    std::unique_ptr<FileReplacement> out_;
    int width_;
    int height_;
    GifOptions options_;
    Framebuffer previous_;  // empty before the first frame
    std::string error_;
};

}  // namespace vx
