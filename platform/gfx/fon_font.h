#pragma once
// Windows raster fonts: FNT resources (versions 2.0 and 3.0) inside an NE ".FON" container.
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace vx {

// One fixed-size bitmap face. Glyph rows are stored one byte per pixel for drawing speed.
struct BitmapFont {
    std::string faceName;
    std::string copyright;
    int16_t version = 0x300;  // FNT version read or written: 0x200 or 0x300
    int16_t points = 0;       // nominal size in points
    int16_t resolution = 72;  // dots per inch, both ways
    int16_t ascent = 0;       // rows from the cell top to the baseline
    int16_t weight = 400;
    uint8_t italic = 0;
    uint8_t charSet = 0;
    int16_t cellWidth = 0;   // pixel width of every cell (the widest glyph for proportional fonts)
    int16_t cellHeight = 0;  // pixel height
    bool fixedPitch = true;
    uint8_t firstChar = 0;
    uint8_t lastChar = 0;
    uint8_t defaultChar = 0;  // a code in firstChar..lastChar, drawn for bytes outside that range
    std::vector<int16_t> glyphWidth;   // per char from firstChar
    std::vector<uint8_t> glyphPixels;  // per char: cellHeight rows of cellWidth bytes, 0 or 1

    // The byte drawn for c: c itself inside the font's range, else the default char.
    uint8_t GlyphFor(uint8_t c) const { return c >= firstChar && c <= lastChar ? c : defaultChar; }
    // The cellHeight x cellWidth pixels of the glyph drawn for byte c.
    const uint8_t* GlyphRows(uint8_t c) const {
        return glyphPixels.data() + static_cast<size_t>(GlyphFor(c) - firstChar) * cellWidth * cellHeight;
    }
    // Pixel (x, y) of the glyph drawn for byte c; 0 outside the glyph.
    uint8_t GlyphPixel(uint8_t c, int x, int y) const;
};

// Faces larger than this are skipped when reading: no screen of the viewer could use them,
// and a small file must not be able to claim megabytes of glyphs.
constexpr int MAX_FONT_CELL = 64;
constexpr size_t MAX_FONTS_PER_FILE = 64;

// Every raster face of a .FON file; nullopt when the file is malformed.
std::optional<std::vector<BitmapFont>> ParseFonFile(std::span<const uint8_t> bytes);

// A .FON file holding these faces as FNT 3.0 resources; ParseFonFile reads it back.
std::vector<uint8_t> WriteFonFile(const std::vector<BitmapFont>& fonts, const std::string& moduleName);

// Our own Courier .FON file, built into the program at build time: the adapter's font for
// plain text, which must work when no font file can be found.
std::span<const uint8_t> BuiltinFonFile();

}  // namespace vx
