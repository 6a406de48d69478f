#pragma once
// The two-colour raster graphics layer: one global state (colour, fill mask, position, font)
// over a software framebuffer shown by a display backend. Every primitive clips first.
#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/gfx/display_backend.h"
#include "platform/gfx/fon_font.h"
#include "platform/gfx/framebuffer.h"
#include "platform/gfx/text_shadow.h"

namespace vx {

using FillMask = std::array<uint8_t, 8>;
constexpr FillMask SOLID_FILL = {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};
constexpr FillMask CHECKER_FILL = {0xAA, 0x55, 0xAA, 0x55, 0xAA, 0x55, 0xAA, 0x55};

constexpr int16_t RECT_BORDER = 2;
constexpr int16_t RECT_FILLED = 3;
constexpr int16_t PUT_REPLACE = 3;

constexpr int16_t MODE_CGA_HIRES = 6;   // 640 x 200
constexpr int16_t MODE_HERCULES = 8;    // 720 x 348
constexpr int16_t MODE_START = -1;      // the mode found at start

class Graphics {
public:
    // A null backend offers no graphics mode.
    explicit Graphics(DisplayBackend* backend);

    // Nonzero on success, 0 when the adapter lacks the mode.
    int16_t SetVideoMode(int16_t mode);
    void GetVideoConfig(int16_t& width, int16_t& height) const;
    void ClearScreen();
    void SetColour(int16_t colour);
    void SetFillMask(const FillMask& mask);
    // control: RECT_BORDER or RECT_FILLED; corners inclusive, in any order.
    void Rectangle(int16_t control, int x1, int y1, int x2, int y2);
    void MoveTo(int x, int y);
    // Glyph pixels only, in the current colour, first cell's top-left at the current position;
    // the position then stands after the text. A UTF-8 character takes one cell: its glyph
    // where the font's Latin-1 code page has it, else '?'.
    void OutText(std::string_view text);
    // Text in the adapter's own font, for the font failure messages.
    void OutPlainText(std::string_view text);
    static int32_t ImageSize(int x1, int y1, int x2, int y2);
    // Writes the rectangle as an Image into buffer (ImageSize bytes); pixels off screen read 0.
    void GetImage(int x1, int y1, int x2, int y2, uint8_t* buffer, size_t bufferSize) const;
    // Replaces the screen's pixels with the Image's, top-left at (x, y), clipped at the edges.
    void PutImage(int x, int y, const uint8_t* image, size_t imageSize, int16_t action);

    // Fonts: files matching pattern (case-insensitive) in the current directory, then in
    // the data directories. Returns fonts found, negative when none.
    int16_t RegisterFonts(std::string_view pattern);
    // Option string such as "t'courier'h3w2b"; 0 on success.
    int16_t SetFont(std::string_view options);
    void GetFontInfo(int16_t& cellWidth, int16_t& cellHeight) const;
    void UnregisterFonts();
    void SetFontDirectories(std::vector<std::string> directories) { fontDirectories_ = std::move(directories); }

    // What the screen says as text, for a character-cell display, and what lays it out for a
    // terminal (kept by the caller; null: the text as it stands on the cell grid).
    const TextShadow& Shadow() const { return shadow_; }
    void SetTextArranger(const TextArranger* arranger);
    const TextArranger* Arranger() const { return arranger_; }

    const Framebuffer& Screen() const { return screen_; }
    int16_t CurrentColour() const { return colour_; }
    const FillMask& CurrentFillMask() const { return fillMask_; }
    DisplayBackend* Backend() const { return backend_; }

private:
    void FillClipped(int x1, int y1, int x2, int y2);
    static void FillMaskedRow(uint8_t* row, int x1, int x2, uint8_t maskByte, uint8_t colour);
    static void PutImageRow(const uint8_t* in, uint8_t* line, int first, int end);
    void DrawGlyphs(const BitmapFont& font, std::string_view text);

    DisplayBackend* backend_;
    Framebuffer screen_;
    // Saving an image opens a box in the shadow, so GetImage, const for the pixels, changes it.
    mutable TextShadow shadow_;
    const TextArranger* arranger_ = nullptr;
    bool inGraphicsMode_ = false;
    int16_t colour_ = 1;
    FillMask fillMask_ = SOLID_FILL;
    int x_ = 0;
    int y_ = 0;
    std::vector<std::string> fontDirectories_;
    std::vector<BitmapFont> fonts_;
    const BitmapFont* font_ = nullptr;
    // The adapter's own font for plain text, taken from the built-in copy on first use,
    // and the plain-text cursor in its cells.
    BitmapFont plainFont_;
    int plainColumn_ = 0;
    int plainRow_ = 0;
};

}  // namespace vx
