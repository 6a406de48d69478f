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
    int16_t cellWidth = 0;   // pixel width of every cell (the widest glyph for proportional fonts)
    int16_t cellHeight = 0;  // pixel height
    uint8_t firstChar = 0;
    uint8_t lastChar = 0;
    uint8_t defaultChar = 0;  // drawn for bytes outside firstChar..lastChar
    std::vector<int16_t> glyphWidth;   // per char from firstChar
    std::vector<uint8_t> glyphPixels;  // per char: cellHeight rows of cellWidth bytes, 0 or 1

    // Pixel (x, y) of the glyph drawn for byte c; 0 outside the glyph.
    uint8_t GlyphPixel(uint8_t c, int x, int y) const;
};

// Every face of a .FON file; nullopt when the file is malformed.
std::optional<std::vector<BitmapFont>> ParseFonFile(std::span<const uint8_t> bytes);

// A .FON file holding these faces as FNT 3.0 resources; ParseFonFile reads it back.
std::vector<uint8_t> WriteFonFile(const std::vector<BitmapFont>& fonts, const std::string& moduleName);

}  // namespace vx
