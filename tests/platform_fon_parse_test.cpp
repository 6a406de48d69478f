// Reading .FON files made byte by byte here: both FNT versions, and every way a file can lie.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <memory>

#include "platform/gfx/fon_font.h"

namespace vx {
namespace {

using Bytes = std::vector<uint8_t>;

// Stores the low byte first and grows the buffer with zeros when the field lies past its end, so
// callers may write fields in any order. Bits of v above the sixteenth are dropped: 0x8007 is
// stored as 07 80.
void Put16(Bytes& b, size_t at, unsigned v) {
    if (b.size() < at + 2) b.resize(at + 2);
    b[at] = v & 0xFF;
    b[at + 1] = (v >> 8) & 0xFF;
}
// Low half first, so 0xFFFFFFF0 becomes F0 FF FF FF. The buffer grows through Put16 when it has
// to.
void Put32(Bytes& b, size_t at, uint32_t v) {
    Put16(b, at, v & 0xFFFF);
    Put16(b, at + 2, v >> 16);
}

// A glyph as rows of '#'/'.', all rows the glyph's width.
using Art = std::vector<std::string>;

// Field offsets of the FNT header, as Windows lays it out.
constexpr size_t F_VERSION = 0, F_SIZE = 2, F_TYPE = 66, F_ASCENT = 74, F_PIXWIDTH = 86, F_PIXHEIGHT = 88,
                 F_FIRST = 95, F_LAST = 96, F_DEFAULT = 97, F_FACE = 105;

// An FNT resource of the given version holding consecutive glyphs from `first`.
Bytes MakeFnt(unsigned version, uint8_t first, uint8_t defaultOffset, const std::vector<Art>& glyphs,
              const std::string& face) {
    // A version 3 character entry takes 6 bytes because its bitmap offset is 32 bits wide; version
    // 2 has a 16-bit offset and takes 4. The table gets one entry more than there are glyphs, left
    // zero.
    const size_t header = version == 0x300 ? 148 : 118, entry = version == 0x300 ? 6 : 4;
    // The first glyph sets the height for the whole font. The list must not be empty, and each
    // glyph needs at least this many rows, or the pixel loop below would index past its art.
    const int height = static_cast<int>(glyphs[0].size());
    Bytes b(header + entry * (glyphs.size() + 1), 0);
    Put16(b, F_VERSION, version);
    Put16(b, F_ASCENT, static_cast<unsigned>(height));
    Put16(b, F_PIXHEIGHT, static_cast<unsigned>(height));
    // Zero in this field marks a proportional font, which is why the reader is expected to report
    // fixedPitch as false and to take the cell width from the widest glyph.
    Put16(b, F_PIXWIDTH, 0);
    b[F_FIRST] = first;
    b[F_LAST] = static_cast<uint8_t>(first + glyphs.size() - 1);
    // Held relative to the first character, not as a code: 2 with first 'A' means 'C'.
    b[F_DEFAULT] = defaultOffset;
    for (size_t i = 0; i < glyphs.size(); ++i) {
        const Art& art = glyphs[i];
        const int width = static_cast<int>(art[0].size());
        const size_t at = header + entry * i;
        Put16(b, at, static_cast<unsigned>(width));
        // The bitmap starts at the present end of the buffer, so the entry has to be filled in
        // before the glyph's bytes are pushed.
        if (version == 0x300) Put32(b, at + 2, static_cast<uint32_t>(b.size()));
        else Put16(b, at + 2, static_cast<unsigned>(b.size()));
        // Byte-wide columns, each all rows top to bottom.
        for (int column = 0; column < (width + 7) / 8; ++column)
            for (int y = 0; y < height; ++y) {
                // The leftmost pixel is the top bit. The row "##......##" is ten wide and takes
                // (10 + 7) / 8 = 2 columns: x 0 to 7 give 0xC0 in the first, x 8 and 9 give 0xC0
                // in the second, and the six bits past the width stay zero.
                uint8_t byte = 0;
                for (int bit = 0; bit < 8; ++bit) {
                    const int x = column * 8 + bit;
                    if (x < width && art[y][x] == '#') byte |= 0x80 >> bit;
                }
                b.push_back(byte);
            }
    }
    Put32(b, F_FACE, static_cast<uint32_t>(b.size()));
    for (char c : face) b.push_back(static_cast<uint8_t>(c));
    b.push_back(0);
    // Written last, because the size must count the glyph bits, the face name and its closing
    // zero.
    Put32(b, F_SIZE, static_cast<uint32_t>(b.size()));
    return b;
}

// Where the parts of a file made by MakeFon lie, for the tests that spoil them.
struct Layout {
    size_t ne = 0x40;
    size_t table = 0;         // the resource table
    size_t firstEntry = 0;    // the first FONT resource's entry
    std::vector<size_t> fnt;  // where each FNT starts
};

// An NE file with a FONTDIR-like blob and the FNTs as FONT resources, aligned by 1 << shift.
Bytes MakeFon(const std::vector<Bytes>& fnts, unsigned shift = 4, Layout* layout = nullptr) {
    // The resource table directly follows the 64-byte NE header. A type block is 8 bytes (id,
    // count, 4 reserved) and a resource entry is 12, so the first type sits at table + 2, its only
    // entry at table + 10, the FONT type 12 bytes after that, and the first FONT entry 8 bytes
    // further on, at dirEntry + 20.
    Layout l;
    Bytes b(l.ne + 64, 0);
    b[0] = 'M';
    b[1] = 'Z';
    Put32(b, 0x3C, static_cast<uint32_t>(l.ne));
    b[l.ne] = 'N';
    b[l.ne + 1] = 'E';
    l.table = b.size();
    Put16(b, l.ne + 0x24, static_cast<unsigned>(l.table - l.ne));
    Put16(b, l.table, shift);
    // An unrelated resource type first, which the reader must step over.
    Put16(b, l.table + 2, 0x8007);
    Put16(b, l.table + 4, 1);
    const size_t dirEntry = l.table + 10;
    Put16(b, dirEntry + 12, 0x8008);
    Put16(b, dirEntry + 14, static_cast<unsigned>(fnts.size()));
    l.firstEntry = dirEntry + 20;
    const size_t end = l.firstEntry + 12 * fnts.size();
    // A type id of zero ends the table. This write also grows the buffer over all the FONT
    // entries, so the data that place() appends lands behind the table and not inside it.
    Put16(b, end, 0);
    const size_t unit = size_t{1} << shift;
    // Appends one resource at the next multiple of the unit and fills in its entry. Offset and
    // length are both counted in units and must fit 16 bits. The length is rounded up while the
    // data is not padded, so the last resource may claim more bytes than the file has: at shift 4,
    // 189 bytes are recorded as 12 units, or 192.
    auto place = [&](size_t entry, const Bytes& data) {
        b.resize((b.size() + unit - 1) / unit * unit, 0);
        const size_t at = b.size();
        Put16(b, entry, static_cast<unsigned>(at >> shift));
        Put16(b, entry + 2, static_cast<unsigned>((data.size() + unit - 1) >> shift));
        b.insert(b.end(), data.begin(), data.end());
        return at;
    };
    place(dirEntry, Bytes{1, 0, 1, 0});
    for (size_t i = 0; i < fnts.size(); ++i) l.fnt.push_back(place(l.firstEntry + 12 * i, fnts[i]));
    // Copied out only now, when the start of each FNT is known.
    if (layout) *layout = l;
    return b;
}

const std::vector<Art> TINY = {
    {"#.#", ".#.", "#.#"},                                  // 'A', three wide
    {"##......##", "#.#....#.#", "##......##"},             // 'B', ten wide: two byte columns
    {"##", "..", "##"},                                     // 'C'
};

// Covers the whole cell, so a glyph narrower than the cell shows dots on its right.
std::string Draw(const BitmapFont& font, uint8_t c) {
    std::string s;
    for (int y = 0; y < font.cellHeight; ++y) {
        for (int x = 0; x < font.cellWidth; ++x) s += font.GlyphPixel(c, x, y) ? '#' : '.';
        s += '\n';
    }
    return s;
}

TEST(FonParse, ReadsBothFntVersions) {
    for (unsigned version : {0x200u, 0x300u}) {
        SCOPED_TRACE(version);
        auto fonts = ParseFonFile(MakeFon({MakeFnt(version, 'A', 2, TINY, "Tiny")}));
        ASSERT_TRUE(fonts.has_value());
        ASSERT_EQ(fonts->size(), 1u);
        const BitmapFont& f = fonts->front();
        EXPECT_EQ(f.version, static_cast<int16_t>(version));
        EXPECT_EQ(f.faceName, "Tiny");
        EXPECT_EQ(f.cellWidth, 10);  // the widest glyph
        EXPECT_EQ(f.cellHeight, 3);
        EXPECT_FALSE(f.fixedPitch);
        EXPECT_EQ(f.firstChar, 'A');
        EXPECT_EQ(f.lastChar, 'C');
        EXPECT_EQ(f.defaultChar, 'C');
        EXPECT_EQ(f.glyphWidth, (std::vector<int16_t>{3, 10, 2}));
        // 'A' is three wide in a cell of ten, so seven blank columns follow its ink.
        EXPECT_EQ(Draw(f, 'A'), "#.#.......\n.#........\n#.#.......\n");
        EXPECT_EQ(Draw(f, 'B'), "##......##\n#.#....#.#\n##......##\n");
        // Bytes outside the range draw the default glyph.
        EXPECT_EQ(Draw(f, 'z'), Draw(f, 'C'));
        EXPECT_EQ(Draw(f, 0), Draw(f, 'C'));
    }
}

TEST(FonParse, ReadsEveryFaceAndAnyAlignment) {
    const Bytes one = MakeFnt(0x300, 'A', 0, TINY, "One"), two = MakeFnt(0x200, 'A', 0, TINY, "Two");
    // Shift 0 counts in single bytes, while shift 9 puts each resource on a 512-byte boundary with
    // padding in between.
    for (unsigned shift : {0u, 1u, 4u, 9u}) {
        auto fonts = ParseFonFile(MakeFon({one, two}, shift));
        ASSERT_TRUE(fonts.has_value()) << shift;
        ASSERT_EQ(fonts->size(), 2u);
        EXPECT_EQ((*fonts)[0].faceName, "One");
        EXPECT_EQ((*fonts)[1].faceName, "Two");
    }
}

TEST(FonParse, DefaultCharOutsideTheRangeFallsBackToTheFirst) {
    // 'A' + 200 is 265, beyond 'C' and beyond what a byte can hold.
    auto fonts = ParseFonFile(MakeFon({MakeFnt(0x300, 'A', 200, TINY, "Tiny")}));
    ASSERT_TRUE(fonts.has_value());
    EXPECT_EQ(fonts->front().defaultChar, 'A');
}

TEST(FonParse, FacesItCannotDrawAreLeftOutNotFatal) {
    Bytes vector = MakeFnt(0x300, 'A', 0, TINY, "Strokes");
    // Bit 0 of the type field marks a vector font, whose glyphs are strokes and not bitmaps.
    Put16(vector, F_TYPE, 1);
    // One row more than the largest cell allowed; the width of 4 is harmless, so the height alone
    // must rule the face out.
    std::vector<Art> huge = {Art(MAX_FONT_CELL + 1, std::string(4, '#'))};
    auto fonts = ParseFonFile(MakeFon({vector, MakeFnt(0x300, 'A', 0, huge, "Huge"), MakeFnt(0x300, 'A', 0, TINY, "Tiny")}));
    ASSERT_TRUE(fonts.has_value());
    ASSERT_EQ(fonts->size(), 1u);
    EXPECT_EQ(fonts->front().faceName, "Tiny");
}

TEST(FonParse, MalformedFilesAreRejected) {
    Layout l;
    const Bytes good = MakeFon({MakeFnt(0x300, 'A', 0, TINY, "Tiny")}, 4, &l);
    // Shows that the unspoiled file parses, so a rejection below comes from the one change made to
    // it.
    ASSERT_TRUE(ParseFonFile(good).has_value());
    const size_t fnt = l.fnt[0];
    // Entries here are 6 bytes, a 16-bit width and then a 32-bit offset: charTable + 2 is the
    // offset of 'A', and charTable + 6 * 2 is the width of 'C'.
    const size_t charTable = fnt + 148;
    // Some offsets are reached backwards from the first FONT entry: 6 bytes before it is the
    // type's resource count, 8 bytes before it the type id. The char table case stretches the
    // range to 'A'..255, which is 191 entries of 6 bytes, or 1146, in an FNT of 189.
    struct Case {
        const char* what;
        std::function<void(Bytes&)> spoil;
    } cases[] = {
        {"no MZ", [](Bytes& b) { b[0] = 'X'; }},
        {"NE header past the end", [&](Bytes& b) { Put32(b, 0x3C, static_cast<uint32_t>(b.size() - 10)); }},
        {"NE header offset huge", [](Bytes& b) { Put32(b, 0x3C, 0xFFFFFFF0u); }},
        {"no NE", [&](Bytes& b) { b[l.ne + 1] = 'X'; }},
        {"resource table past the end", [&](Bytes& b) { Put16(b, l.ne + 0x24, 0xFFF0); }},
        {"alignment shift too large", [&](Bytes& b) { Put16(b, l.table, 17); }},
        {"resource count runs past the end", [&](Bytes& b) { Put16(b, l.firstEntry - 6, 0x7FFF); }},
        {"resource past the end", [&](Bytes& b) { Put16(b, l.firstEntry, 0xFFFF); }},
        {"resource of length zero", [&](Bytes& b) { Put16(b, l.firstEntry + 2, 0); }},
        {"no FONT resource", [&](Bytes& b) { Put16(b, l.firstEntry - 8, 0x8003); }},
        {"unknown FNT version", [&](Bytes& b) { Put16(b, fnt + F_VERSION, 0x100); }},
        {"FNT size below its header", [&](Bytes& b) { Put32(b, fnt + F_SIZE, 100); }},
        {"FNT size past its resource", [&](Bytes& b) { Put32(b, fnt + F_SIZE, 0x10000); }},
        {"zero height", [&](Bytes& b) { Put16(b, fnt + F_PIXHEIGHT, 0); }},
        {"last char before first", [&](Bytes& b) { b[fnt + F_LAST] = 'A' - 1; }},
        {"char table past the end", [&](Bytes& b) { b[fnt + F_LAST] = 255; }},
        {"face name past the end", [&](Bytes& b) { Put32(b, fnt + F_FACE, 0x7FFFFFFF); }},
        {"face name inside the header", [&](Bytes& b) { Put32(b, fnt + F_FACE, 3); }},
        {"glyph bits past the end", [&](Bytes& b) { Put32(b, charTable + 2, 0xFFFFFFF0u); }},
        {"glyph too wide for its bits", [&](Bytes& b) { Put16(b, charTable + 6 * 2, 0xFFFF); }},
        {"every glyph zero wide", [&](Bytes& b) { for (int i = 0; i < 3; ++i) Put16(b, charTable + 6 * i, 0); }},
    };
    for (const Case& c : cases) {
        // Each case spoils a fresh copy, so changes do not add up.
        Bytes b = good;
        c.spoil(b);
        EXPECT_FALSE(ParseFonFile(b).has_value()) << c.what;
    }
}

TEST(FonParse, EveryTruncationIsRejectedWithoutReadingPastTheEnd) {
    for (unsigned version : {0x200u, 0x300u}) {
        // Shift 0 records the resource length to the byte. The file then ends with the closing
        // zero of the face name and has no padding, so even dropping the last byte cuts into the
        // font.
        const Bytes good = MakeFon({MakeFnt(version, 'A', 0, TINY, "Tiny")}, 0);
        for (size_t n = 0; n < good.size(); ++n) {
            // A copy of exactly n bytes, so a read past the end shows under the sanitizer.
            auto prefix = std::make_unique<uint8_t[]>(n ? n : 1);
            // At n = 0 nothing is copied and the span is empty; the single byte allocated is never
            // part of it.
            std::memcpy(prefix.get(), good.data(), n);
            EXPECT_FALSE(ParseFonFile(std::span<const uint8_t>(prefix.get(), n)).has_value()) << version << " " << n;
        }
    }
}

}  // namespace
}  // namespace vx
