/*
 * Turns a framebuffer into strings of terminal output: sixel images, kitty graphics commands, or
 * block and braille characters placed by cursor moves. Sixel and character cells read the picture
 * through a ScaledScreen, which shrinks it and dithers each output pixel to 0 or 1, while the
 * kitty path sends framebuffer pixels unscaled and lets the terminal fit them to a number of
 * cells. Nothing is written to the terminal here and no state is kept between calls. The two
 * update functions compare what is shown with what comes next, so their first argument has to
 * match what the terminal really displays, or stale parts stay on the screen.
 */
#include "platform/display/terminal/terminal_render.h"

#include <zlib.h>

#include <algorithm>

namespace vx {

namespace {

// Ordered-dither thresholds of a 2 x 2 Bayer matrix, in quarters.
constexpr int BAYER[4] = {0, 2, 3, 1};

// Cuts source pixels into out ranges: range i runs from b[i] up to, not including, b[i + 1].
// Rounding down spreads the remainder and leaves no gap or overlap: 5 pixels into 2 gives 0, 2, 5,
// so ranges of 2 and 3. The product is taken in 64 bits so that it can't overflow, and out must
// not be 0.
std::vector<int> Boundaries(int source, int out) {
    std::vector<int> b(static_cast<size_t>(out) + 1);
    for (int i = 0; i <= out; ++i) b[i] = static_cast<int>(static_cast<int64_t>(i) * source / out);
    return b;
}

void AppendNumber(std::string& s, int n) { s += std::to_string(n); }

// A run of one sixel character, shortened with the repeat introducer when that is shorter.
void AppendRun(std::string& s, char c, int count) {
    // Three repeats cost three bytes either way; from four on, "!4c" is shorter than "cccc".
    if (count >= 4) {
        s += '!';
        AppendNumber(s, count);
        s += c;
    } else {
        s.append(static_cast<size_t>(count), c);
    }
}

// Bytes missing from the last group of three count as 0 for the bits and show as '=' in the text:
// the single byte 0xFF becomes "/w==".
std::string Base64(const unsigned char* data, size_t size) {
    static const char* const table = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    out.reserve((size + 2) / 3 * 4);
    for (size_t i = 0; i < size; i += 3) {
        const unsigned b0 = data[i];
        const unsigned b1 = i + 1 < size ? data[i + 1] : 0;
        const unsigned b2 = i + 2 < size ? data[i + 2] : 0;
        out += table[b0 >> 2];
        out += table[((b0 & 3) << 4) | (b1 >> 4)];
        out += i + 1 < size ? table[((b1 & 15) << 2) | (b2 >> 6)] : '=';
        out += i + 2 < size ? table[b2 & 63] : '=';
    }
    return out;
}

// Quadrant characters by pattern: bit 0 top left, 1 top right, 2 bottom left, 3 bottom right.
constexpr unsigned QUADRANT_CODES[16] = {0x20,   0x2598, 0x259D, 0x2580, 0x2596, 0x258C, 0x259E, 0x259B,
                                         0x2597, 0x259A, 0x2590, 0x259C, 0x2584, 0x2599, 0x259F, 0x2588};
// Braille dot bit for pixel (column, row) of its 2 x 4 cell.
constexpr unsigned BRAILLE_DOT[4][2] = {{0x01, 0x08}, {0x02, 0x10}, {0x04, 0x20}, {0x40, 0x80}};

}  // namespace

// Code points must lie below 0x10000, as three bytes is the longest form written. U+2588 takes
// that last branch and becomes E2 96 88.
void AppendUtf8(std::string& s, unsigned codePoint) {
    if (codePoint < 0x80) {
        s += static_cast<char>(codePoint);
    } else if (codePoint < 0x800) {
        s += static_cast<char>(0xC0 | (codePoint >> 6));
        s += static_cast<char>(0x80 | (codePoint & 0x3F));
    } else {
        s += static_cast<char>(0xE0 | (codePoint >> 12));
        s += static_cast<char>(0x80 | ((codePoint >> 6) & 0x3F));
        s += static_cast<char>(0x80 | (codePoint & 0x3F));
    }
}

// The range boundaries are worked out once here, since At needs them for every output pixel.
ScaledScreen::ScaledScreen(const Framebuffer& screen, int outWidth, int outHeight)
    : screen_(screen),
      outWidth_(outWidth),
      outHeight_(outHeight),
      rowBegin_(Boundaries(screen.height, outHeight)),
      colBegin_(Boundaries(screen.width, outWidth)) {}

// Averages the source pixels under one output pixel and compares the mean with a threshold that
// depends on the pixel's place in a 2 x 2 pattern: 1/8, 5/8 on even rows, 7/8, 3/8 on odd ones.
// The comparison is multiplied out to stay in integers. With 2 of 4 source pixels lit, sum * 8 is
// 16 against 4, 20, 28 and 12, so an evenly half-lit area becomes a checkerboard. A single source
// pixel gives 8 or 0 against at most 7 and at least 1, and so passes unchanged.
uint8_t ScaledScreen::At(int x, int y) const {
    const int xb = SourceColumnBegin(x), xe = SourceColumnEnd(x);
    const int yb = SourceRowBegin(y), ye = SourceRowEnd(y);
    int sum = 0;
    for (int sy = yb; sy < ye; ++sy) {
        const uint8_t* row = &screen_.pixels[static_cast<size_t>(sy) * screen_.width];
        for (int sx = xb; sx < xe; ++sx) sum += row[sx];
    }
    const int count = (xe - xb) * (ye - yb);
    // Lit when the mean is above the threshold of this output pixel; exact for one pixel.
    return sum * 8 > (2 * BAYER[(y & 1) * 2 + (x & 1)] + 1) * count ? 1 : 0;
}

// Encodes the area, whose x1 and y1 are exclusive, in bands of six rows. Each band is drawn in up
// to two passes, one per colour, because a sixel character only says which of its six pixels take
// the current colour.
std::string EncodeSixel(const ScaledScreen& scaled, PixelRect area) {
    const int width = area.x1 - area.x0;
    const int height = area.y1 - area.y0;
    // The second parameter, 1, leaves pixels that no pass sets as they were on the screen. Black
    // is therefore drawn explicitly like white, or an image sent over an older one would let the
    // old white show through.
    std::string out = "\x1bP9;1;0q\"1;1;";
    AppendNumber(out, width);
    out += ';';
    AppendNumber(out, height);
    out += "#0;2;0;0;0#1;2;100;100;100";
    std::vector<uint8_t> pixels(static_cast<size_t>(width) * 6);
    std::vector<char> line(static_cast<size_t>(width));
    for (int band = area.y0; band < area.y1; band += 6) {
        // The last band may be short. Only bandRows rows are read and tested below, so rows left
        // in the buffer from the band before never reach the output.
        const int bandRows = std::min(6, area.y1 - band);
        for (int k = 0; k < bandRows; ++k)
            for (int x = 0; x < width; ++x) pixels[static_cast<size_t>(k) * width + x] = scaled.At(area.x0 + x, band + k);
        // '-' moves to the start of the next band, so it stands between bands and not after the
        // last.
        if (band > area.y0) out += '-';
        bool firstColour = true;
        for (uint8_t colour = 0; colour < 2; ++colour) {
            int used = 0;  // characters up to the last one with a pixel
            for (int x = 0; x < width; ++x) {
                int bits = 0;
                for (int k = 0; k < bandRows; ++k)
                    if (pixels[static_cast<size_t>(k) * width + x] == colour) bits |= 1 << k;
                // The top row is bit 0 and '?' stands for no pixels: rows 0 and 2 set give 5,
                // which is 'D'.
                line[x] = static_cast<char>('?' + bits);
                if (bits) used = x + 1;
            }
            if (used == 0) continue;
            // '$' goes back to the left edge of the same band so that the second colour fills the
            // places the first left out. A band of one colour needs neither it nor the second
            // pass.
            if (!firstColour) out += '$';
            firstColour = false;
            out += '#';
            out += static_cast<char>('0' + colour);
            for (int x = 0; x < used;) {
                int run = 1;
                while (x + run < used && line[x + run] == line[x]) ++run;
                AppendRun(out, line[x], run);
                x += run;
            }
        }
    }
    out += "\x1b\\";
    return out;
}

// At the framebuffer's own size each output pixel covers one source pixel, so dithering changes
// nothing.
std::string EncodeSixel(const Framebuffer& screen) {
    const ScaledScreen scaled(screen, screen.width, screen.height);
    return EncodeSixel(scaled, {0, 0, screen.width, screen.height});
}

namespace {

// Framebuffer rows a kitty edit covers: one band is sent for each that changed.
constexpr int KITTY_BAND_ROWS = 10;

// The area's pixels as zlib-compressed RGB in base64.
std::string KittyData(const Framebuffer& screen, PixelRect area) {
    const int width = area.x1 - area.x0, height = area.y1 - area.y0;
    std::vector<unsigned char> rgb(static_cast<size_t>(width) * height * 3);
    size_t i = 0;
    for (int y = area.y0; y < area.y1; ++y) {
        const uint8_t* row = &screen.pixels[static_cast<size_t>(y) * screen.width];
        for (int x = area.x0; x < area.x1; ++x) {
            // Any non-zero pixel is white; the three equal bytes match the 24-bit format (f=24)
            // named in the commands.
            const unsigned char v = row[x] ? 0xFF : 0x00;
            rgb[i++] = v;
            rgb[i++] = v;
            rgb[i++] = v;
        }
    }
    // compressBound gives the worst case, so the buffer is large enough for any picture. compress2
    // then replaces packedSize with the real length, which is why that and not packed.size() goes
    // to Base64.
    uLongf packedSize = compressBound(static_cast<uLong>(rgb.size()));
    std::vector<unsigned char> packed(packedSize);
    compress2(packed.data(), &packedSize, rgb.data(), static_cast<uLong>(rgb.size()), 6);
    return Base64(packed.data(), packedSize);
}

// One graphics command, its data in chunks of the protocol's largest size.
void AppendKittyCommand(std::string& out, const std::string& keys, const std::string& data) {
    // A multiple of four, so no base64 group is split between chunks. 10000 characters go out as
    // 4096, 4096 and 1808 with m=1, m=1 and m=0; exactly 4096 make a single chunk with m=0.
    constexpr size_t CHUNK = 4096;
    for (size_t at = 0; at < data.size() || at == 0; at += CHUNK) {
        const bool more = at + CHUNK < data.size();
        out += "\x1b_G";
        if (at == 0) out += keys + ",";
        out += more ? "m=1;" : "m=0;";
        out.append(data, at, CHUNK);
        out += "\x1b\\";
        if (!more) break;
    }
}

}  // namespace

// Deletes the image with this id before sending the new one, so pictures don't pile up in the
// terminal. The terminal scales the picture to cols by rows cells. C=1 leaves the cursor where it
// is, and q=2 silences replies, which would otherwise arrive among the keys.
std::string EncodeKittyScreen(const Framebuffer& screen, int cols, int rows, int imageId) {
    const std::string id = std::to_string(imageId);
    std::string out = "\x1b_Ga=d,d=I,q=2,i=" + id + "\x1b\\";
    AppendKittyCommand(out,
                       "a=T,f=24,o=z,q=2,C=1,i=" + id + ",s=" + std::to_string(screen.width) +
                           ",v=" + std::to_string(screen.height) + ",c=" + std::to_string(cols) + ",r=" + std::to_string(rows),
                       KittyData(screen, {0, 0, screen.width, screen.height}));
    return out;
}

// Sends one edit for each band of rows with a change, cut to the columns that differ. The image
// must already have been sent under the same id. An empty result means either that nothing changed
// or that the sizes differ; in the second case an edit can't help and the whole screen has to be
// sent.
std::string KittyScreenUpdate(const Framebuffer& shown, const Framebuffer& next, int imageId) {
    if (shown.width != next.width || shown.height != next.height) return {};
    const std::string id = std::to_string(imageId);
    std::string out;
    for (int y0 = 0; y0 < next.height; y0 += KITTY_BAND_ROWS) {
        const int y1 = std::min(next.height, y0 + KITTY_BAND_ROWS);
        // Starts as an empty span that each row can only widen; both scans stop at the span found
        // so far. A change at column 100 in one row and 120 in another gives 100 to 121, a width
        // of 21. An unchanged band keeps begin >= end and is skipped.
        int begin = next.width, end = 0;
        for (int y = y0; y < y1; ++y) {
            const uint8_t* now = &next.pixels[static_cast<size_t>(y) * next.width];
            const uint8_t* before = &shown.pixels[static_cast<size_t>(y) * next.width];
            int x = 0;
            while (x < begin && now[x] == before[x]) ++x;
            begin = std::min(begin, x);
            int last = next.width;
            while (last > end && now[last - 1] == before[last - 1]) --last;
            end = std::max(end, last);
        }
        if (begin >= end) continue;
        // Frame 1 is the image shown; the edit replaces its pixels in place.
        AppendKittyCommand(out,
                           "a=f,r=1,X=1,f=24,o=z,q=2,i=" + id + ",x=" + std::to_string(begin) + ",y=" + std::to_string(y0) +
                               ",s=" + std::to_string(end - begin) + ",v=" + std::to_string(y1 - y0),
                           KittyData(next, {begin, y0, end, y1}));
    }
    return out;
}

int GlyphColumns(CellGlyphs) { return 2; }
int GlyphRows(CellGlyphs glyphs) { return glyphs == CellGlyphs::BRAILLE ? 4 : 2; }

// Pattern bits run row by row, left to right, but Unicode numbers braille dots down the columns,
// hence the table lookup: bit 2 (second row, left) becomes dot bit 0x02, U+2802.
std::string GlyphFor(CellGlyphs glyphs, unsigned pattern) {
    std::string s;
    if (glyphs == CellGlyphs::QUADRANTS) {
        AppendUtf8(s, QUADRANT_CODES[pattern & 15]);
        return s;
    }
    unsigned dots = 0;
    for (int row = 0; row < 4; ++row)
        for (int col = 0; col < 2; ++col)
            if (pattern & (1u << (row * 2 + col))) dots |= BRAILLE_DOT[row][col];
    // A blank cell as a space: shorter, and looks the same.
    AppendUtf8(s, dots ? 0x2800 + dots : 0x20);
    return s;
}

// Packs each cell's pixels into one number in the bit order GlyphFor reads. For braille, pixel (3,
// 5) falls in cell (1, 1) as bit 1 * 2 + 1 = 3. Pixels right of or below the last whole cell are
// left out.
std::vector<uint16_t> CellPatterns(const ScaledScreen& scaled, CellGlyphs glyphs) {
    const int gx = GlyphColumns(glyphs), gy = GlyphRows(glyphs);
    const int cols = scaled.Width() / gx, rows = scaled.Height() / gy;
    std::vector<uint16_t> cells(static_cast<size_t>(cols) * rows, 0);
    for (int y = 0; y < rows * gy; ++y)
        for (int x = 0; x < cols * gx; ++x)
            if (scaled.At(x, y))
                cells[static_cast<size_t>(y / gy) * cols + x / gx] |=
                    static_cast<uint16_t>(1u << ((y % gy) * gx + x % gx));
    return cells;
}

// Returns the cursor moves and glyphs that turn the shown cells into the next ones, empty when
// they are equal. Both vectors must hold cols * rows patterns of the same glyph kind.
std::string CellUpdate(const std::vector<uint16_t>& shown, const std::vector<uint16_t>& next, int cols, int rows,
                       int originColumn, int originRow, CellGlyphs glyphs) {
    std::string glyphText[256];
    for (unsigned p = 0; p < 256 && p < (1u << (GlyphColumns(glyphs) * GlyphRows(glyphs))); ++p)
        glyphText[p] = GlyphFor(glyphs, p);
    // Writing a few unchanged cells again is cheaper than a cursor move over them.
    constexpr size_t GAP_BYTES = 6;
    std::string out;
    for (int row = 0; row < rows; ++row) {
        const size_t base = static_cast<size_t>(row) * cols;
        int cursor = -1;  // column the cursor stands at after our last write on this row
        int col = 0;
        while (col < cols) {
            if (shown[base + col] == next[base + col]) {
                ++col;
                continue;
            }
            // A run of changed cells, taking in short stretches of unchanged ones.
            int end = col + 1;
            for (;;) {
                while (end < cols && shown[base + end] != next[base + end]) ++end;
                int gapEnd = end;
                size_t gapBytes = 0;
                // Measures the unchanged stretch in bytes, not cells: two 3-byte glyphs make 6 and
                // are written again, three make 9 and end the run, while up to six blanks still
                // pass. A stretch that reaches the right edge is never rewritten, as no change
                // follows it.
                while (gapEnd < cols && shown[base + gapEnd] == next[base + gapEnd] && gapBytes <= GAP_BYTES)
                    gapBytes += glyphText[next[base + gapEnd]].size(), ++gapEnd;
                if (gapEnd < cols && gapBytes <= GAP_BYTES && shown[base + gapEnd] != next[base + gapEnd]) {
                    end = gapEnd;
                    continue;
                }
                break;
            }
            // Later runs on a row move right from where the last one ended, which is shorter than
            // a full position; this counts on each glyph taking one column. The first run on a row
            // has no known cursor and gives row and column, counted from the origin.
            if (cursor >= 0 && col > cursor) {
                out += "\x1b[";
                if (col - cursor > 1) AppendNumber(out, col - cursor);
                out += 'C';
            } else {
                out += "\x1b[";
                AppendNumber(out, originRow + row);
                out += ';';
                AppendNumber(out, originColumn + col);
                out += 'H';
            }
            for (int c = col; c < end; ++c) out += glyphText[next[base + c]];
            // At the grid's right edge the cursor may wait to wrap: move absolutely next time.
            cursor = end < cols ? end : -1;
            col = end;
        }
    }
    return out;
}

}  // namespace vx
