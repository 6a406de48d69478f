/*
 * Draws into a framebuffer of one byte per pixel that the backend shows, and keeps a text shadow
 * in step with it. SetVideoMode has to succeed first: it sizes both, hands them to the backend and
 * resets colour, fill mask and position, so those are set after it. Rectangle clips its corners
 * before FillClipped and FillMaskedRow write rows unchecked. GetImage packs eight pixels to a byte
 * behind a four-byte size header, and PutImage unpacks the same layout through PutImageRow.
 * Drawing also widens the framebuffer's changed area, from which the backend learns what to send.
 */
#include "platform/gfx/graphics.h"

#include <algorithm>
#include <array>
#include <cstring>

namespace vx {

namespace {

// Low byte first and signed, so a stored size of 0x8000 or more comes out negative and PutImage
// turns it away.
int16_t ReadWord(const uint8_t* p) { return static_cast<int16_t>(p[0] | (p[1] << 8)); }

void WriteWord(uint8_t* p, int v) {
    p[0] = static_cast<uint8_t>(v & 0xFF);
    p[1] = static_cast<uint8_t>((v >> 8) & 0xFF);
}

}  // namespace

// The backend is kept as a bare pointer and not deleted here, so it has to outlive this object.
Graphics::Graphics(DisplayBackend* backend) : backend_(backend) {}

int16_t Graphics::SetVideoMode(int16_t mode) {
    if (mode == MODE_START) {
        if (!inGraphicsMode_) return 1;
        inGraphicsMode_ = false;
        bool restored = backend_ ? backend_->Close() : true;
        screen_ = Framebuffer{};
        shadow_.Reset(0, 0, shadow_.CellWidth(), shadow_.CellHeight());
        return restored ? 1 : 0;
    }
    int width = 0, height = 0;
    if (mode == MODE_CGA_HIRES) {
        width = 640;
        height = 200;
    } else if (mode == MODE_HERCULES) {
        width = 720;
        height = 348;
    } else {
        return 0;
    }
    if (!backend_ || !backend_->OffersMode(mode)) return 0;
    // The old pixels are set aside so a failed Open can put them back; screen_ itself keeps its
    // address, which is what the backend is given.
    Framebuffer previous = std::move(screen_);
    // The changed area is left to its default, which covers the whole new screen: (0, 0) to (639,
    // 199) in mode 6.
    screen_ = Framebuffer{width, height, std::vector<uint8_t>(static_cast<size_t>(width) * height, 0)};
    // With no font selected the text grid uses 8 x 10 cells; SetFont resets it when the chosen
    // font's cell differs.
    shadow_.Reset(width, height, font_ ? font_->cellWidth : 8, font_ ? font_->cellHeight : 10);
    backend_->ShowText(&shadow_);
    backend_->ArrangeText(arranger_);
    if (!backend_->Open(&screen_)) {
        screen_ = std::move(previous);
        return 0;
    }
    inGraphicsMode_ = true;
    colour_ = 1;
    fillMask_ = SOLID_FILL;
    x_ = y_ = 0;
    return 1;
}

// The pointer is also stored because SetVideoMode passes it on again each time it opens a mode.
void Graphics::SetTextArranger(const TextArranger* arranger) {
    arranger_ = arranger;
    if (backend_) backend_->ArrangeText(arranger);
}

void Graphics::GetVideoConfig(int16_t& width, int16_t& height) const {
    width = static_cast<int16_t>(screen_.width);
    height = static_cast<int16_t>(screen_.height);
}

void Graphics::ClearScreen() {
    std::fill(screen_.pixels.begin(), screen_.pixels.end(), 0);
    shadow_.Clear();
    screen_.MarkAllChanged();
}

// Reducing the colour to 0 or 1 keeps the framebuffer's rule for pixel values, since fills and
// borders write it unchanged.
void Graphics::SetColour(int16_t colour) { colour_ = colour ? 1 : 0; }

void Graphics::SetFillMask(const FillMask& mask) { fillMask_ = mask; }

// Fills the rectangle through the fill mask; the corners are already inside the screen.
void Graphics::FillClipped(int x1, int y1, int x2, int y2) {
    screen_.MarkChanged(x1, y1, x2, y2);
    const uint8_t c = static_cast<uint8_t>(colour_);
    for (int y = y1; y <= y2; ++y) {
        uint8_t* row = &screen_.pixels[static_cast<size_t>(y) * screen_.width];
        // The mask row follows the absolute y, so neighbouring fills join without a seam. Zero
        // bits leave the pixels beneath as they were rather than clearing them.
        const uint8_t maskByte = fillMask_[y % 8];
        if (maskByte == 0xFF) {
            std::memset(row + x1, c, static_cast<size_t>(x2 - x1 + 1));
            continue;
        }
        if (maskByte == 0) continue;
        FillMaskedRow(row, x1, x2, maskByte, c);
    }
}

// One row of a patterned fill: the mask is by absolute column, so each run of eight pixels
// from a multiple of eight is one 64-bit select.
void Graphics::FillMaskedRow(uint8_t* row, int x1, int x2, uint8_t maskByte, uint8_t colour) {
    uint8_t keepBytes[8], setBytes[8];
    for (int bit = 0; bit < 8; ++bit) {
        const bool drawn = maskByte & (0x80 >> bit);
        keepBytes[bit] = drawn ? 0 : 0xFF;
        setBytes[bit] = drawn ? colour : 0;
    }
    // Masks and pixels are all copied in memory order, so the select works with either byte order,
    // and memcpy removes any need for alignment.
    uint64_t keep, set;
    std::memcpy(&keep, keepBytes, 8);
    std::memcpy(&set, setBytes, 8);
    // Columns 3 to 20 go as 3..7 singly, 8..15 as one block and 16..20 singly.
    int x = x1;
    for (; x <= x2 && x % 8 != 0; ++x) row[x] = static_cast<uint8_t>((row[x] & keepBytes[x % 8]) | setBytes[x % 8]);
    for (; x + 7 <= x2; x += 8) {
        uint64_t pixels;
        std::memcpy(&pixels, row + x, 8);
        pixels = (pixels & keep) | set;
        std::memcpy(row + x, &pixels, 8);
    }
    for (; x <= x2; ++x) row[x] = static_cast<uint8_t>((row[x] & keepBytes[x % 8]) | setBytes[x % 8]);
}

void Graphics::Rectangle(int16_t control, int x1, int y1, int x2, int y2) {
    if (x1 > x2) std::swap(x1, x2);
    if (y1 > y2) std::swap(y1, y2);
    const int maxX = screen_.width - 1, maxY = screen_.height - 1;
    if (x2 < 0 || y2 < 0 || x1 > maxX || y1 > maxY) return;
    if (control == RECT_FILLED) {
        // The shadow gets the corners unclipped; only the pixel fill needs them inside the screen.
        shadow_.Fill(x1, y1, x2, y2, static_cast<uint8_t>(colour_));
        FillClipped(std::max(x1, 0), std::max(y1, 0), std::min(x2, maxX), std::min(y2, maxY));
        return;
    }
    if (control != RECT_BORDER) return;
    // A border is four one-pixel lines in the current colour, whatever the fill mask.
    screen_.MarkChanged(std::max(x1, 0), std::max(y1, 0), std::min(x2, maxX), std::min(y2, maxY));
    const uint8_t c = static_cast<uint8_t>(colour_);
    // The loops clip along each line, but the line itself may lie off screen: with x1 = -5 the
    // left edge is dropped, not drawn at column 0.
    auto put = [&](int x, int y) {
        if (x >= 0 && y >= 0 && x <= maxX && y <= maxY) screen_.pixels[static_cast<size_t>(y) * screen_.width + x] = c;
    };
    for (int x = std::max(x1, 0); x <= std::min(x2, maxX); ++x) {
        put(x, y1);
        put(x, y2);
    }
    for (int y = std::max(y1, 0); y <= std::min(y2, maxY); ++y) {
        put(x1, y);
        put(x2, y);
    }
}

void Graphics::MoveTo(int x, int y) {
    x_ = x;
    y_ = y;
}

int32_t Graphics::ImageSize(int x1, int y1, int x2, int y2) {
    // Adding 8 to x2 - x1 equals adding 7 to the width, rounding up to whole bytes: columns 0..9
    // over three rows need 4 + 2 * 3 = 10. Corners must be in ascending order, as they aren't
    // sorted here.
    return 4 + ((x2 - x1 + 8) / 8) * (y2 - y1 + 1);
}

void Graphics::GetImage(int x1, int y1, int x2, int y2, uint8_t* buffer, size_t bufferSize) const {
    if (x1 > x2) std::swap(x1, x2);
    if (y1 > y2) std::swap(y1, y2);
    const int width = x2 - x1 + 1, height = y2 - y1 + 1;
    const size_t rowBytes = static_cast<size_t>((width + 7) / 8);
    if (bufferSize < 4) return;
    shadow_.Save({x1, y1, x2, y2});
    WriteWord(buffer, width);
    WriteWord(buffer + 2, height);
    for (int row = 0; row < height; ++row) {
        const size_t offset = 4 + rowBytes * row;
        // Only whole rows are written; when the next one doesn't fit, copying stops, though the
        // header still gives the full height.
        if (offset + rowBytes > bufferSize) return;
        uint8_t* out = buffer + offset;
        std::memset(out, 0, rowBytes);
        const int y = y1 + row;
        if (y < 0 || y >= screen_.height) continue;
        const uint8_t* line = &screen_.pixels[static_cast<size_t>(y) * screen_.width];
        // Starting at -x1 skips columns left of the screen, whose bits stay zero from the memset.
        // Column 10 lands in byte 1 as bit 0x20.
        for (int col = std::max(0, -x1); col < width && x1 + col < screen_.width; ++col)
            if (line[x1 + col]) out[col / 8] |= static_cast<uint8_t>(0x80 >> (col % 8));
    }
}

void Graphics::PutImage(int x, int y, const uint8_t* image, size_t imageSize, int16_t action) {
    if (action != PUT_REPLACE || imageSize < 4) return;
    const int width = ReadWord(image), height = ReadWord(image + 2);
    if (width <= 0 || height <= 0) return;
    shadow_.Restore({x, y, x + width - 1, y + height - 1});
    // An Image wholly off screen gives an empty area, which Add ignores: x = 700 on a 640-wide
    // screen yields 700 to 639.
    screen_.MarkChanged(std::max(x, 0), std::max(y, 0), std::min(x + width, screen_.width) - 1,
                        std::min(y + height, screen_.height) - 1);
    const size_t rowBytes = static_cast<size_t>((width + 7) / 8);
    // Clipped once here, so the row copy below never tests an edge.
    const int firstCol = std::max(0, -x), endCol = std::min(width, screen_.width - x);
    for (int row = 0; row < height; ++row) {
        const size_t offset = 4 + rowBytes * row;
        if (offset + rowBytes > imageSize) return;  // never read past the Image
        const int sy = y + row;
        if (sy < 0 || sy >= screen_.height || firstCol >= endCol) continue;
        PutImageRow(image + offset, &screen_.pixels[static_cast<size_t>(sy) * screen_.width + x], firstCol, endCol);
    }
}

// One row of an Image, MSB first, into pixels [first, end) of a line that starts at column 0
// of the Image; whole bytes go eight pixels at a time through a table.
void Graphics::PutImageRow(const uint8_t* in, uint8_t* line, int first, int end) {
    // Built once, on the first call: byte 0xA0 becomes the pixels 1, 0, 1, 0, 0, 0, 0, 0. Zeros
    // are copied too, so the Image replaces what was there.
    static const auto EXPANDED = [] {
        std::array<std::array<uint8_t, 8>, 256> table{};
        for (int b = 0; b < 256; ++b)
            for (int bit = 0; bit < 8; ++bit) table[b][bit] = (b >> (7 - bit)) & 1;
        return table;
    }();
    int col = first;
    // Single pixels up to a byte boundary, since a table entry covers a whole byte and would
    // otherwise write left of first.
    for (; col < end && col % 8 != 0; ++col) line[col] = (in[col / 8] >> (7 - col % 8)) & 1;
    for (; col + 8 <= end; col += 8) std::memcpy(line + col, EXPANDED[in[col / 8]].data(), 8);
    for (; col < end; ++col) line[col] = (in[col / 8] >> (7 - col % 8)) & 1;
}

}  // namespace vx
