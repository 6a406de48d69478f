#include "platform/png_io.h"

#include <dlfcn.h>
#include <png.h>

#include <vector>

#include "platform/safe_file.h"

namespace vx {

namespace {

#define VX_STRINGIFY_(x) #x
#define VX_STRINGIFY(x) VX_STRINGIFY_(x)

// libpng's simplified interface, opened the first time a picture is written or read: only
// screenshot runs and tests need it, and linking it would cost every start of the viewer
// its loading. The library stays loaded; opening it again just finds it.
struct PngLibrary {
    decltype(&png_image_write_to_memory) writeToMemory = nullptr;
    decltype(&png_image_begin_read_from_file) beginRead = nullptr;
    decltype(&png_image_finish_read) finishRead = nullptr;
    decltype(&png_image_free) free = nullptr;
    bool Loaded() const { return writeToMemory && beginRead && finishRead && free; }
};

PngLibrary OpenPngLibrary() {
    PngLibrary lib;
    void* handle = dlopen("libpng" VX_STRINGIFY(PNG_LIBPNG_VER_DLLNUM) ".so." VX_STRINGIFY(PNG_LIBPNG_VER_SONUM),
                          RTLD_NOW | RTLD_LOCAL);
    if (!handle) return lib;
    lib.writeToMemory = reinterpret_cast<decltype(lib.writeToMemory)>(dlsym(handle, "png_image_write_to_memory"));
    lib.beginRead = reinterpret_cast<decltype(lib.beginRead)>(dlsym(handle, "png_image_begin_read_from_file"));
    lib.finishRead = reinterpret_cast<decltype(lib.finishRead)>(dlsym(handle, "png_image_finish_read"));
    lib.free = reinterpret_cast<decltype(lib.free)>(dlsym(handle, "png_image_free"));
    return lib;
}

}  // namespace

bool WritePng(const std::string& path, const Framebuffer& screen) {
    std::string error;
    return WritePng(path, screen, error);
}

// Made in memory (a screen is a few kilobytes) and then written whole, so a failed write
// leaves the old picture and a planted symlink is replaced, not followed.
bool WritePng(const std::string& path, const Framebuffer& screen, std::string& error) {
    if (screen.width <= 0 || screen.height <= 0) {
        error = "no picture to write";
        return false;
    }
    const PngLibrary png = OpenPngLibrary();
    if (!png.Loaded()) {
        error = "libpng can't be loaded";
        return false;
    }
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    image.width = static_cast<png_uint_32>(screen.width);
    image.height = static_cast<png_uint_32>(screen.height);
    image.format = PNG_FORMAT_GRAY;
    std::vector<png_byte> grey(screen.pixels.size());
    for (size_t i = 0; i < grey.size(); ++i) grey[i] = screen.pixels[i] ? 255 : 0;
    png_alloc_size_t size = 0;
    bool made = png.writeToMemory(&image, nullptr, &size, 0, grey.data(), 0, nullptr) != 0;
    std::string bytes(made ? size : 0, '\0');
    made = made && png.writeToMemory(&image, bytes.data(), &size, 0, grey.data(), 0, nullptr) != 0;
    png.free(&image);
    if (!made) {
        error = "libpng could not encode the picture";
        return false;
    }
    bytes.resize(size);
    return ReplaceFile(path, bytes, error);
}

std::optional<Framebuffer> ReadPng(const std::string& path) {
    const PngLibrary png = OpenPngLibrary();
    if (!png.Loaded()) return std::nullopt;
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png.beginRead(&image, path.c_str())) return std::nullopt;
    image.format = PNG_FORMAT_GRAY;
    std::vector<png_byte> grey(PNG_IMAGE_SIZE(image));
    if (!png.finishRead(&image, nullptr, grey.data(), 0, nullptr)) {
        png.free(&image);
        return std::nullopt;
    }
    Framebuffer fb{static_cast<int>(image.width), static_cast<int>(image.height), {}};
    fb.pixels.resize(grey.size());
    for (size_t i = 0; i < grey.size(); ++i) fb.pixels[i] = grey[i] >= 128 ? 1 : 0;
    return fb;
}

}  // namespace vx
