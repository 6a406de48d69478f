// Draws the program's icon from our knight (assets/pieces.txt): PNGs at the usual sizes and
// an SVG, laid out as in the hicolor icon theme.
//   make_icons SHAPES OUTDIR   writes OUTDIR/hicolor/NxN/apps/vxreader.png, .../scalable/apps/vxreader.svg
//   make_icons SHAPES --cpp OUT.cpp   writes the 32-pixel icon as ARGB words for the window
#include <png.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

namespace {

constexpr int SIZES[] = {16, 32, 48, 64, 128, 256};
constexpr int SVG_SIZE = 256;
// A screen pixel of the board showed this many times as tall as wide, and the art is drawn so.
constexpr double ART_PIXEL_SHAPE = 2.4;
constexpr const char* KNIGHT = "piece knight";

enum Ink : uint8_t { CLEAR, BODY, LINE };
using Art = std::vector<std::string>;

struct Picture {
    int size = 0;
    std::vector<Ink> pixels;
    Ink At(int x, int y) const {
        return x < 0 || y < 0 || x >= size || y >= size ? CLEAR : pixels[static_cast<size_t>(y) * size + x];
    }
};

bool ReadKnight(const std::string& path, Art& art) {
    std::ifstream in(path);
    std::string line;
    bool inKnight = false;
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.rfind("piece ", 0) == 0) {
            inKnight = line == KNIGHT;
            continue;
        }
        if (inKnight && !line.empty() && line[0] != '#') art.push_back(line);
    }
    return !art.empty();
}

// The knight fitted into a square of `size` pixels, sampled at each pixel's centre; the body
// gets a black rim about a 24th of the size thick so it stands out on light and dark panels.
Picture Draw(const Art& art, int size) {
    int left = 1 << 20, right = -1, top = 1 << 20, bottom = -1;
    for (int r = 0; r < static_cast<int>(art.size()); ++r)
        for (int c = 0; c < static_cast<int>(art[r].size()); ++c)
            if (art[r][c] != '.') {
                left = std::min(left, c), right = std::max(right, c);
                top = std::min(top, r), bottom = std::max(bottom, r);
            }
    const double width = right - left + 1, height = (bottom - top + 1) * ART_PIXEL_SHAPE;
    const double margin = std::max(1.0, size / 16.0);
    const double scale = std::min((size - 2 * margin) / width, (size - 2 * margin) / height);
    const double x0 = (size - width * scale) / 2, y0 = (size - height * scale) / 2;

    Picture shape{size, std::vector<Ink>(static_cast<size_t>(size) * size, CLEAR)};
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            const int c = left + static_cast<int>(std::floor((x + 0.5 - x0) / scale));
            const int r = top + static_cast<int>(std::floor((y + 0.5 - y0) / (scale * ART_PIXEL_SHAPE)));
            if (r < top || r > bottom || c < left || c > right || c >= static_cast<int>(art[r].size())) continue;
            const char a = art[r][c];
            if (a != '.') shape.pixels[static_cast<size_t>(y) * size + x] = a == 'o' ? BODY : LINE;
        }
    const int rim = std::max(1, static_cast<int>(std::lround(size / 24.0)));
    Picture out = shape;
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            if (shape.At(x, y) != BODY) continue;
            bool edge = false;
            for (int dy = -rim; dy <= rim && !edge; ++dy)
                for (int dx = -rim; dx <= rim && !edge; ++dx)
                    edge = dx * dx + dy * dy <= rim * rim && shape.At(x + dx, y + dy) == CLEAR;
            if (edge) out.pixels[static_cast<size_t>(y) * size + x] = LINE;
        }
    return out;
}

bool WritePng(const std::filesystem::path& path, const Picture& p) {
    FILE* file = std::fopen(path.c_str(), "wb");
    if (!file) return false;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    if (!info || setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        std::fclose(file);
        return false;
    }
    png_init_io(png, file);
    png_set_IHDR(png, info, p.size, p.size, 8, PNG_COLOR_TYPE_RGBA, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    std::vector<png_byte> row(static_cast<size_t>(p.size) * 4);
    for (int y = 0; y < p.size; ++y) {
        for (int x = 0; x < p.size; ++x) {
            const Ink ink = p.At(x, y);
            const png_byte grey = ink == BODY ? 255 : 0;
            png_byte* px = &row[static_cast<size_t>(x) * 4];
            px[0] = px[1] = px[2] = grey;
            px[3] = ink == CLEAR ? 0 : 255;
        }
        png_write_row(png, row.data());
    }
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return std::fclose(file) == 0;
}

// The picture as the window backend sets it on its window: ARGB words, row after row.
bool WriteCpp(const std::filesystem::path& path, const Picture& p) {
    std::ofstream out(path);
    out << "// Made by make_icons from the knight of assets/pieces.txt; do not edit.\n#include <cstdint>\n\n"
           "namespace vx {\n\nextern const int WINDOW_ICON_SIZE;\nextern const uint32_t WINDOW_ICON_PIXELS[];\n\n"
        << "const int WINDOW_ICON_SIZE = " << p.size << ";\nconst uint32_t WINDOW_ICON_PIXELS[] = {";
    for (int i = 0; i < p.size * p.size; ++i) {
        const Ink ink = p.pixels[static_cast<size_t>(i)];
        out << (i % 8 == 0 ? "\n   " : "") << (ink == CLEAR ? " 0x00000000u," : ink == BODY ? " 0xFFFFFFFFu," : " 0xFF000000u,");
    }
    out << "\n};\n\n}  // namespace vx\n";
    return static_cast<bool>(out);
}

// One rectangle a run of equal pixels, runs that repeat on the rows below merged into one.
bool WriteSvg(const std::filesystem::path& path, const Picture& p) {
    struct Run {
        int x, width, y, height;
        Ink ink;
    };
    std::vector<Run> done, open;
    for (int y = 0; y <= p.size; ++y) {
        std::vector<Run> row;
        for (int x = 0; y < p.size && x < p.size;) {
            const Ink ink = p.At(x, y);
            int end = x;
            while (end < p.size && p.At(end, y) == ink) ++end;
            if (ink != CLEAR) row.push_back({x, end - x, y, 1, ink});
            x = end;
        }
        std::vector<Run> next;
        for (Run& r : row) {
            auto same = std::find_if(open.begin(), open.end(),
                                     [&](const Run& o) { return o.x == r.x && o.width == r.width && o.ink == r.ink; });
            if (same != open.end()) {
                ++same->height;
                next.push_back(*same);
                open.erase(same);
            } else {
                next.push_back(r);
            }
        }
        done.insert(done.end(), open.begin(), open.end());
        open = std::move(next);
    }
    std::ofstream out(path);
    out << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        << "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" << p.size << "\" height=\"" << p.size
        << "\" viewBox=\"0 0 " << p.size << " " << p.size << "\" shape-rendering=\"crispEdges\">\n"
        << "<title>vxreader</title>\n";
    for (const Run& r : done)
        out << "<rect x=\"" << r.x << "\" y=\"" << r.y << "\" width=\"" << r.width << "\" height=\"" << r.height
            << "\" fill=\"" << (r.ink == BODY ? "#fff" : "#000") << "\"/>\n";
    out << "</svg>\n";
    return static_cast<bool>(out);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc == 4 && std::string(argv[2]) == "--cpp") {
        Art art;
        if (!ReadKnight(argv[1], art) || !WriteCpp(argv[3], Draw(art, 32))) {
            std::cerr << "make_icons: can't write " << argv[3] << "\n";
            return 1;
        }
        return 0;
    }
    if (argc != 3) {
        std::cerr << "usage: make_icons SHAPES OUTDIR\n";
        return 2;
    }
    Art art;
    if (!ReadKnight(argv[1], art)) {
        std::cerr << "make_icons: no knight in " << argv[1] << "\n";
        return 1;
    }
    const std::filesystem::path root = std::filesystem::path(argv[2]) / "hicolor";
    for (int size : SIZES) {
        const std::filesystem::path dir = root / (std::to_string(size) + "x" + std::to_string(size)) / "apps";
        std::filesystem::create_directories(dir);
        if (!WritePng(dir / "vxreader.png", Draw(art, size))) {
            std::cerr << "make_icons: can't write " << (dir / "vxreader.png").string() << "\n";
            return 1;
        }
    }
    const std::filesystem::path svgDir = root / "scalable" / "apps";
    std::filesystem::create_directories(svgDir);
    if (!WriteSvg(svgDir / "vxreader.svg", Draw(art, SVG_SIZE))) {
        std::cerr << "make_icons: can't write the SVG\n";
        return 1;
    }
    return 0;
}
