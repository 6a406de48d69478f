// Any bytes as a .FON file: the reader must reject or read them without touching memory
// outside the buffer, and what it reads must draw.
#include <cstddef>
#include <cstdint>

#include "platform/gfx/fon_font.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    auto fonts = vx::ParseFonFile(std::span<const uint8_t>(data, size));
    if (!fonts || fonts->empty()) return 0;
    unsigned sum = 0;
    for (const vx::BitmapFont& font : *fonts)
        for (int c = 0; c < 256; ++c)
            for (int y = 0; y < font.cellHeight; ++y)
                for (int x = 0; x < font.cellWidth; ++x) sum += font.GlyphPixel(static_cast<uint8_t>(c), x, y);
    // What was read writes out and reads back the same.
    auto again = vx::ParseFonFile(vx::WriteFonFile(*fonts, "fuzz"));
    if (!again || again->size() != fonts->size()) __builtin_trap();
    for (size_t i = 0; i < fonts->size(); ++i)
        if ((*again)[i].glyphPixels != (*fonts)[i].glyphPixels) __builtin_trap();
    return static_cast<int>(sum & 0);
}
