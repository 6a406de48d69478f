#include "platform/png_io.h"

#include <png.h>

#include <cstdio>
#include <memory>

namespace vx {

namespace {

struct FileCloser {
    void operator()(FILE* f) const { std::fclose(f); }
};
using File = std::unique_ptr<FILE, FileCloser>;

}  // namespace

bool WritePng(const std::string& path, const Framebuffer& screen) {
    File file(std::fopen(path.c_str(), "wb"));
    if (!file || screen.width <= 0 || screen.height <= 0) return false;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    if (!png) return false;
    png_infop info = png_create_info_struct(png);
    if (!info || setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return false;
    }
    png_init_io(png, file.get());
    png_set_IHDR(png, info, screen.width, screen.height, 8, PNG_COLOR_TYPE_GRAY, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    std::vector<png_byte> row(static_cast<size_t>(screen.width));
    for (int y = 0; y < screen.height; ++y) {
        for (int x = 0; x < screen.width; ++x) row[x] = screen.At(x, y) ? 255 : 0;
        png_write_row(png, row.data());
    }
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return true;
}

std::optional<Framebuffer> ReadPng(const std::string& path) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, path.c_str())) return std::nullopt;
    image.format = PNG_FORMAT_GRAY;
    std::vector<png_byte> grey(PNG_IMAGE_SIZE(image));
    if (!png_image_finish_read(&image, nullptr, grey.data(), 0, nullptr)) {
        png_image_free(&image);
        return std::nullopt;
    }
    Framebuffer fb{static_cast<int>(image.width), static_cast<int>(image.height), {}};
    fb.pixels.resize(grey.size());
    for (size_t i = 0; i < grey.size(); ++i) fb.pixels[i] = grey[i] >= 128 ? 1 : 0;
    return fb;
}

}  // namespace vx
