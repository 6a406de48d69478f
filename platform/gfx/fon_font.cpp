#include "platform/gfx/fon_font.h"

#include <algorithm>
#include <cstring>

namespace vx {

namespace {

// Windows resource type numbers as the NE resource table writes them (high bit: a number).
constexpr uint16_t NE_RT_FONTDIR = 0x8007;
constexpr uint16_t NE_RT_FONT = 0x8008;

constexpr size_t FNT2_HEADER_SIZE = 118;
constexpr size_t FNT3_HEADER_SIZE = 148;
constexpr size_t NE_HEADER_SIZE = 64;
constexpr size_t FONTDIR_HEADER_SIZE = 113;  // the FNT header up to and including dfFace, plus a reserved dword

// Bounds-checked little-endian reads over one span; every read is checked first.
class Bytes {
public:
    explicit Bytes(std::span<const uint8_t> bytes) : b_(bytes) {}
    size_t Size() const { return b_.size(); }
    bool Has(uint64_t offset, uint64_t length) const { return offset <= b_.size() && length <= b_.size() - offset; }
    uint8_t U8(size_t offset) const { return b_[offset]; }
    uint16_t U16(size_t offset) const { return static_cast<uint16_t>(b_[offset] | (b_[offset + 1] << 8)); }
    uint32_t U32(size_t offset) const { return U16(offset) | (static_cast<uint32_t>(U16(offset + 2)) << 16); }
    std::span<const uint8_t> Sub(size_t offset, size_t length) const { return b_.subspan(offset, length); }
    // The text at offset up to its terminating zero, the end of the span, or maxLength.
    std::string Text(size_t offset, size_t maxLength) const {
        std::string s;
        for (size_t i = offset; i < b_.size() && s.size() < maxLength && b_[i] != 0; ++i)
            s.push_back(static_cast<char>(b_[i]));
        return s;
    }

private:
    std::span<const uint8_t> b_;
};

enum class FntResult { Font, Skipped, Malformed };

// Where an FNT resource keeps what it holds, read from its header.
struct FntShape {
    uint16_t version = 0;
    size_t headerSize = 0;
    size_t entrySize = 0;  // one glyph table entry: width, then offset of its bits
    uint16_t pixelHeight = 0;
    uint8_t first = 0, last = 0, defaultOffset = 0;
    uint32_t faceOffset = 0;
    size_t count = 0;  // glyphs, first to last
};

// The glyph table's widths and offsets, every glyph's bits checked against the font before
// any is taken; false when one lies outside it.
bool ReadGlyphTable(const Bytes& fnt, const FntShape& shape, std::vector<int16_t>& widths, std::vector<uint32_t>& offsets,
                    int& maxWidth) {
    widths.assign(shape.count, 0);
    offsets.assign(shape.count, 0);
    maxWidth = 0;
    for (size_t i = 0; i < shape.count; ++i) {
        const size_t entry = shape.headerSize + i * shape.entrySize;
        const uint16_t width = fnt.U16(entry);
        const uint32_t offset = shape.version == 0x300 ? fnt.U32(entry + 2) : fnt.U16(entry + 2);
        const uint64_t bits = static_cast<uint64_t>((width + 7) / 8) * shape.pixelHeight;
        if (!fnt.Has(offset, bits)) return false;
        widths[i] = static_cast<int16_t>(std::min<int>(width, 0x7FFF));
        offsets[i] = offset;
        maxWidth = std::max<int>(maxWidth, width);
    }
    return true;
}

void TakeFontFields(const Bytes& fnt, const FntShape& shape, const std::vector<int16_t>& widths, int maxWidth,
                    BitmapFont& font) {
    font = BitmapFont{};
    font.version = static_cast<int16_t>(shape.version);
    font.faceName = fnt.Text(shape.faceOffset, 255);
    font.copyright = fnt.Text(6, 60);
    font.points = static_cast<int16_t>(fnt.U16(68) & 0x7FFF);
    font.resolution = static_cast<int16_t>(fnt.U16(70) & 0x7FFF);
    font.ascent = static_cast<int16_t>(std::min<int>(fnt.U16(74), shape.pixelHeight));
    font.italic = fnt.U8(80);
    font.weight = static_cast<int16_t>(fnt.U16(83) & 0x7FFF);
    font.charSet = fnt.U8(85);
    font.cellHeight = static_cast<int16_t>(shape.pixelHeight);
    font.cellWidth = static_cast<int16_t>(maxWidth);
    font.fixedPitch = std::all_of(widths.begin(), widths.end(), [&](int16_t w) { return w == widths[0]; });
    font.firstChar = shape.first;
    font.lastChar = shape.last;
    // A default char outside the range would draw nothing at all; take the first char then.
    font.defaultChar = shape.defaultOffset <= shape.last - shape.first
                           ? static_cast<uint8_t>(shape.first + shape.defaultOffset)
                           : shape.first;
    font.glyphWidth = widths;
}

void TakeGlyphPixels(const Bytes& fnt, const FntShape& shape, const std::vector<uint32_t>& offsets, BitmapFont& font) {
    const size_t glyphSize = static_cast<size_t>(font.cellWidth) * font.cellHeight;
    font.glyphPixels.assign(shape.count * glyphSize, 0);
    for (size_t i = 0; i < shape.count; ++i) {
        // Bits are stored in byte-wide columns, each column all rows top to bottom.
        uint8_t* glyph = &font.glyphPixels[i * glyphSize];
        for (int x = 0; x < font.glyphWidth[i]; ++x) {
            const size_t column = offsets[i] + static_cast<size_t>(x / 8) * shape.pixelHeight;
            for (int y = 0; y < shape.pixelHeight; ++y)
                glyph[static_cast<size_t>(y) * font.cellWidth + x] = (fnt.U8(column + y) >> (7 - x % 8)) & 1;
        }
    }
}

// One FNT resource; faces we cannot draw (vector, oversized) are skipped, not errors.
FntResult ParseFnt(std::span<const uint8_t> resource, BitmapFont& font) {
    Bytes fnt(resource);
    if (!fnt.Has(0, FNT2_HEADER_SIZE)) return FntResult::Malformed;
    FntShape shape;
    shape.version = fnt.U16(0);
    if (shape.version != 0x200 && shape.version != 0x300) return FntResult::Malformed;
    shape.headerSize = shape.version == 0x300 ? FNT3_HEADER_SIZE : FNT2_HEADER_SIZE;
    shape.entrySize = shape.version == 0x300 ? 6 : 4;
    if (!fnt.Has(0, shape.headerSize)) return FntResult::Malformed;
    // The font's own size may be smaller than its resource (padding), never larger.
    const uint32_t declaredSize = fnt.U32(2);
    if (declaredSize < shape.headerSize || declaredSize > fnt.Size()) return FntResult::Malformed;
    fnt = Bytes(resource.first(declaredSize));

    const uint16_t type = fnt.U16(66);
    shape.pixelHeight = fnt.U16(88);
    shape.first = fnt.U8(95);
    shape.last = fnt.U8(96);
    shape.defaultOffset = fnt.U8(97);
    shape.faceOffset = fnt.U32(105);
    if (shape.pixelHeight == 0 || shape.last < shape.first) return FntResult::Malformed;
    if (shape.faceOffset < shape.headerSize || shape.faceOffset >= fnt.Size()) return FntResult::Malformed;
    shape.count = static_cast<size_t>(shape.last - shape.first) + 1;
    if (!fnt.Has(shape.headerSize, shape.count * shape.entrySize)) return FntResult::Malformed;
    if (type & 1) return FntResult::Skipped;  // a vector font: strokes, not bitmaps

    std::vector<int16_t> widths;
    std::vector<uint32_t> offsets;
    int maxWidth = 0;
    if (!ReadGlyphTable(fnt, shape, widths, offsets, maxWidth)) return FntResult::Malformed;
    if (maxWidth == 0) return FntResult::Malformed;
    if (maxWidth > MAX_FONT_CELL || shape.pixelHeight > MAX_FONT_CELL) return FntResult::Skipped;
    TakeFontFields(fnt, shape, widths, maxWidth, font);
    TakeGlyphPixels(fnt, shape, offsets, font);
    return FntResult::Font;
}

// Little-endian output with patching of fields whose values come later.
class Writer {
public:
    size_t Pos() const { return out_.size(); }
    void U8(unsigned v) { out_.push_back(static_cast<uint8_t>(v)); }
    void U16(unsigned v) {
        U8(v & 0xFF);
        U8((v >> 8) & 0xFF);
    }
    void U32(uint32_t v) {
        U16(v & 0xFFFF);
        U16(v >> 16);
    }
    void Text(const std::string& s, size_t width) {  // zero-padded to width
        for (size_t i = 0; i < width; ++i) U8(i < s.size() ? static_cast<uint8_t>(s[i]) : 0);
    }
    void CString(const std::string& s) {
        for (char c : s) U8(static_cast<uint8_t>(c));
        U8(0);
    }
    void Counted(const std::string& s) {  // a length byte, then the text
        U8(static_cast<uint8_t>(std::min<size_t>(s.size(), 255)));
        for (size_t i = 0; i < s.size() && i < 255; ++i) U8(static_cast<uint8_t>(s[i]));
    }
    void Bytes(const std::vector<uint8_t>& b) { out_.insert(out_.end(), b.begin(), b.end()); }
    void Zeros(size_t n) { out_.insert(out_.end(), n, 0); }
    void Align(size_t unit) { Zeros((unit - out_.size() % unit) % unit); }
    void Patch16(size_t at, unsigned v) {
        out_[at] = static_cast<uint8_t>(v & 0xFF);
        out_[at + 1] = static_cast<uint8_t>((v >> 8) & 0xFF);
    }
    void Patch32(size_t at, uint32_t v) {
        Patch16(at, v & 0xFFFF);
        Patch16(at + 2, v >> 16);
    }
    std::vector<uint8_t>& Out() { return out_; }

private:
    std::vector<uint8_t> out_;
};

int16_t WidthOf(const BitmapFont& font, size_t index) {
    return index < font.glyphWidth.size() ? font.glyphWidth[index] : font.cellWidth;
}

// What an FNT header says of a face's glyphs as a whole.
struct FntMetrics {
    size_t count = 0;  // glyphs, first to last
    int maxWidth = 0;
    int widthBytes = 0;  // of one row of all glyphs, each a whole number of bytes wide
    int avgWidth = 0;
    bool fixed = false;
    uint32_t bitsOffset = 0;  // where the glyph bits start, after the header and the table
};

FntMetrics MeasureFnt(const BitmapFont& font) {
    FntMetrics m;
    m.count = static_cast<size_t>(font.lastChar - font.firstChar) + 1;
    long totalWidth = 0;
    for (size_t i = 0; i < m.count; ++i) {
        const int w = WidthOf(font, i);
        m.maxWidth = std::max(m.maxWidth, w);
        totalWidth += w;
        m.widthBytes += (w + 7) / 8;
    }
    m.fixed = std::all_of(font.glyphWidth.begin(), font.glyphWidth.end(),
                          [&](int16_t w) { return w == font.cellWidth; });
    m.avgWidth = m.fixed ? font.cellWidth : static_cast<int>((totalWidth + m.count / 2) / m.count);
    const size_t tableSize = (m.count + 1) * 6;  // and one blank glyph after the last, as fonts have
    m.bitsOffset = static_cast<uint32_t>(FNT3_HEADER_SIZE + tableSize);
    return m;
}

// The FNT 3.0 header, field by field; the size and face name offsets are patched at the
// end, at the positions returned in sizeField and faceField.
void WriteFntHeader(Writer& w, const BitmapFont& font, const FntMetrics& m, size_t& sizeField, size_t& faceField) {
    w.U16(0x300);
    sizeField = w.Pos();
    w.U32(0);
    w.Text(font.copyright, 60);
    w.U16(0);  // raster
    w.U16(static_cast<unsigned>(font.points));
    w.U16(static_cast<unsigned>(font.resolution));
    w.U16(static_cast<unsigned>(font.resolution));
    w.U16(static_cast<unsigned>(font.ascent));
    w.U16(0);  // internal leading: the cell is the em
    w.U16(0);  // external leading
    w.U8(font.italic);
    w.U8(0);
    w.U8(0);
    w.U16(static_cast<unsigned>(font.weight));
    w.U8(font.charSet);
    w.U16(m.fixed ? static_cast<unsigned>(font.cellWidth) : 0);
    w.U16(static_cast<unsigned>(font.cellHeight));
    w.U8(m.fixed ? 0x30 : 0x31);  // modern family; low bit set means variable pitch
    w.U16(static_cast<unsigned>(m.avgWidth));
    w.U16(static_cast<unsigned>(m.maxWidth));
    w.U8(font.firstChar);
    w.U8(font.lastChar);
    w.U8(static_cast<unsigned>(font.GlyphFor(font.defaultChar) - font.firstChar));
    w.U8(font.firstChar <= ' ' && ' ' <= font.lastChar ? ' ' - font.firstChar : 0);
    w.U16(static_cast<unsigned>(m.widthBytes + (m.widthBytes & 1)));
    w.U32(0);  // no device name
    faceField = w.Pos();
    w.U32(0);
    w.U32(0);  // bits pointer, set when loaded
    w.U32(m.bitsOffset);
    w.U8(0);
    w.U32(m.fixed ? 0x0001 : 0x0002);  // DFF_FIXED or DFF_PROPORTIONAL
    w.U16(0);
    w.U16(0);
    w.U16(0);
    w.U32(0);  // no colour table
    w.Zeros(16);
}

// Each glyph's width and the offset of its bits, and the blank glyph's after the last.
void WriteGlyphTable(Writer& w, const BitmapFont& font, const FntMetrics& m) {
    const int height = font.cellHeight;
    uint32_t offset = m.bitsOffset;
    for (size_t i = 0; i <= m.count; ++i) {
        const int width = i < m.count ? WidthOf(font, i) : font.cellWidth;
        w.U16(static_cast<unsigned>(width));
        w.U32(offset);
        offset += static_cast<uint32_t>((width + 7) / 8 * height);
    }
}

// The glyphs' bits in byte-wide columns, each column all rows top to bottom, then the blank
// glyph's.
void WriteGlyphBits(Writer& w, const BitmapFont& font, const FntMetrics& m) {
    const int height = font.cellHeight;
    for (size_t i = 0; i < m.count; ++i) {
        const int width = WidthOf(font, i);
        const size_t glyph = i * static_cast<size_t>(font.cellWidth) * height;
        for (int column = 0; column < (width + 7) / 8; ++column)
            for (int y = 0; y < height; ++y) {
                unsigned byte = 0;
                for (int bit = 0; bit < 8; ++bit) {
                    const int x = column * 8 + bit;
                    const size_t at = glyph + static_cast<size_t>(y) * font.cellWidth + x;
                    if (x < width && x < font.cellWidth && at < font.glyphPixels.size() && font.glyphPixels[at])
                        byte |= 0x80u >> bit;
                }
                w.U8(byte);
            }
    }
    w.Zeros(static_cast<size_t>((font.cellWidth + 7) / 8 * height));
}

// One face as an FNT 3.0 resource.
std::vector<uint8_t> WriteFnt(const BitmapFont& font) {
    const FntMetrics metrics = MeasureFnt(font);
    Writer w;
    size_t sizeField = 0, faceField = 0;
    WriteFntHeader(w, font, metrics, sizeField, faceField);
    WriteGlyphTable(w, font, metrics);
    WriteGlyphBits(w, font, metrics);
    w.Patch32(faceField, static_cast<uint32_t>(w.Pos()));
    w.CString(font.faceName);
    w.Patch32(sizeField, static_cast<uint32_t>(w.Pos()));
    return std::move(w.Out());
}

// The directory of faces Windows reads before it loads any of them.
std::vector<uint8_t> WriteFontDir(const std::vector<std::vector<uint8_t>>& fnts,
                                  const std::vector<BitmapFont>& fonts) {
    Writer w;
    w.U16(static_cast<unsigned>(fnts.size()));
    for (size_t i = 0; i < fnts.size(); ++i) {
        w.U16(static_cast<unsigned>(i + 1));  // the FONT resource's number
        std::vector<uint8_t> entry(fnts[i].begin(), fnts[i].begin() + FONTDIR_HEADER_SIZE);
        std::fill(entry.begin() + 109, entry.end(), 0);
        w.Bytes(entry);
        w.CString("");
        w.CString(fonts[i].faceName);
    }
    return std::move(w.Out());
}

// Resource offsets and lengths are 16-bit counts of alignment units: 16 bytes, unless the
// faces need larger units to fit.
unsigned AlignmentShift(const std::vector<std::vector<uint8_t>>& fnts, const std::vector<uint8_t>& fontDir) {
    unsigned shift = 4;
    for (;; ++shift) {
        const size_t unit = size_t{1} << shift;
        size_t end = 0x1000 + fnts.size() * 12 + fontDir.size() + unit;  // headers, tables, names
        for (const auto& fnt : fnts) end += fnt.size() + unit;
        if (shift == 16 || end >> shift < 0xFFFF) break;
    }
    return shift;
}

// A DOS stub that only ends itself: "MZ" header of 64 bytes, then mov ax,4C01h / int 21h.
void WriteDosStub(Writer& w, size_t neOffset) {
    w.U16(0x5A4D);
    w.U16(static_cast<unsigned>(neOffset));  // bytes in the last page
    w.U16(1);          // pages
    w.U16(0);          // relocations
    w.U16(4);          // header paragraphs
    w.U16(0);
    w.U16(0xFFFF);
    w.U16(0);  // ss
    w.U16(0xB8);  // sp
    w.U16(0);  // checksum
    w.U16(0);  // ip
    w.U16(0);  // cs
    w.U16(0x40);  // relocation table
    w.U16(0);     // overlay
    w.Zeros(0x3C - w.Pos());
    w.U32(static_cast<uint32_t>(neOffset));
    w.Bytes({0xB8, 0x01, 0x4C, 0xCD, 0x21});
    w.Zeros(neOffset - w.Pos());
}

// The NE header; table offsets are patched as the tables are written. Returns where it starts.
size_t WriteNeHeader(Writer& w, unsigned alignShift) {
    const size_t ne = w.Pos();
    w.U16(0x454E);
    w.U8(5);
    w.U8(10);
    w.Zeros(NE_HEADER_SIZE - 4);
    w.Patch16(ne + 0x0C, 0x8000);  // a library module
    w.Patch16(ne + 0x32, alignShift);
    w.Out()[ne + 0x36] = 2;       // Windows
    w.Patch16(ne + 0x3E, 0x300);  // expected Windows version
    return ne;
}

// Where the resource table's entries are, to be filled in when the resources are placed.
struct ResourceEntries {
    size_t table = 0;
    size_t fontDirEntry = 0;
    size_t fontEntries = 0;  // one of 12 bytes a face
    size_t fontDirName = 0;
};

// No segments; the resource table follows the header: the font directory, then the faces.
ResourceEntries WriteResourceTable(Writer& w, size_t ne, unsigned alignShift, size_t faces) {
    w.Patch16(ne + 0x22, static_cast<unsigned>(w.Pos() - ne));
    w.Patch16(ne + 0x24, static_cast<unsigned>(w.Pos() - ne));
    ResourceEntries entries;
    entries.table = w.Pos();
    w.U16(alignShift);
    w.U16(NE_RT_FONTDIR);
    w.U16(1);
    w.U32(0);
    entries.fontDirEntry = w.Pos();
    w.Zeros(12);
    w.U16(NE_RT_FONT);
    w.U16(static_cast<unsigned>(faces));
    w.U32(0);
    entries.fontEntries = w.Pos();
    w.Zeros(12 * faces);
    w.U16(0);
    entries.fontDirName = w.Pos();
    w.Counted("FONTDIR");
    w.U8(0);
    return entries;
}

// Resident names: the module name with ordinal 0; no imports, no entries; then the
// non-resident names: the description Windows shows for a font file.
void WriteNames(Writer& w, size_t ne, const std::string& moduleName, const std::string& description) {
    w.Patch16(ne + 0x26, static_cast<unsigned>(w.Pos() - ne));
    std::string module = moduleName.empty() ? "FONT" : moduleName;
    std::transform(module.begin(), module.end(), module.begin(), [](char c) { return c >= 'a' && c <= 'z' ? c - 32 : c; });
    w.Counted(module);
    w.U16(0);
    w.U8(0);
    w.Patch16(ne + 0x28, static_cast<unsigned>(w.Pos() - ne));
    w.Patch16(ne + 0x2A, static_cast<unsigned>(w.Pos() - ne));
    w.U8(0);
    w.Patch16(ne + 0x04, static_cast<unsigned>(w.Pos() - ne));
    w.Patch16(ne + 0x06, 2);
    w.U16(0);
    w.Patch32(ne + 0x2C, static_cast<uint32_t>(w.Pos()));
    const size_t names = w.Pos();
    w.Counted(description);
    w.U16(0);
    w.U8(0);
    w.Patch16(ne + 0x20, static_cast<unsigned>(w.Pos() - names));
}

// A resource's data at the next alignment unit, with its table entry filled in.
void PlaceResource(Writer& w, unsigned alignShift, size_t entry, const std::vector<uint8_t>& data, unsigned flags,
                   unsigned id) {
    const size_t align = size_t{1} << alignShift;
    w.Align(align);
    w.Patch16(entry, static_cast<unsigned>(w.Pos() >> alignShift));
    w.Patch16(entry + 2, static_cast<unsigned>((data.size() + align - 1) >> alignShift));
    w.Patch16(entry + 4, flags);
    w.Patch16(entry + 6, id);
    w.Bytes(data);
}

}  // namespace

uint8_t BitmapFont::GlyphPixel(uint8_t c, int x, int y) const {
    if (x < 0 || y < 0 || x >= cellWidth || y >= cellHeight) return 0;
    if (glyphPixels.size() < static_cast<size_t>(lastChar - firstChar + 1) * cellWidth * cellHeight) return 0;
    return GlyphRows(c)[static_cast<size_t>(y) * cellWidth + x];
}

std::optional<std::vector<BitmapFont>> ParseFonFile(std::span<const uint8_t> bytes) {
    const Bytes file(bytes);
    if (!file.Has(0, 64) || file.U16(0) != 0x5A4D) return std::nullopt;  // "MZ"
    const uint32_t ne = file.U32(0x3C);
    if (!file.Has(ne, NE_HEADER_SIZE) || file.U16(ne) != 0x454E) return std::nullopt;  // "NE"
    const uint64_t table = static_cast<uint64_t>(ne) + file.U16(ne + 0x24);
    if (!file.Has(table, 2)) return std::nullopt;
    const unsigned shift = file.U16(table);
    if (shift > 16) return std::nullopt;  // offsets are 16-bit values scaled by this

    std::vector<BitmapFont> fonts;
    bool anyFontResource = false;
    uint64_t pos = table + 2;
    for (;;) {
        if (!file.Has(pos, 2)) return std::nullopt;
        const uint16_t type = file.U16(pos);
        if (type == 0) break;
        if (!file.Has(pos, 8)) return std::nullopt;
        const uint16_t count = file.U16(pos + 2);
        pos += 8;
        if (!file.Has(pos, static_cast<uint64_t>(count) * 12)) return std::nullopt;
        for (uint16_t i = 0; type == NE_RT_FONT && i < count; ++i) {
            const uint64_t entry = pos + static_cast<uint64_t>(i) * 12;
            const uint64_t offset = static_cast<uint64_t>(file.U16(entry)) << shift;
            uint64_t length = static_cast<uint64_t>(file.U16(entry + 2)) << shift;
            if (offset == 0 || offset >= file.Size() || length == 0) return std::nullopt;
            // The last resource's length is rounded up to the alignment; the file need not be.
            length = std::min<uint64_t>(length, file.Size() - offset);
            anyFontResource = true;
            if (fonts.size() >= MAX_FONTS_PER_FILE) continue;
            BitmapFont font;
            switch (ParseFnt(file.Sub(offset, length), font)) {
                case FntResult::Font: fonts.push_back(std::move(font)); break;
                case FntResult::Skipped: break;
                case FntResult::Malformed: return std::nullopt;
            }
        }
        pos += static_cast<uint64_t>(count) * 12;
    }
    if (!anyFontResource) return std::nullopt;
    return fonts;
}

std::vector<uint8_t> WriteFonFile(const std::vector<BitmapFont>& fonts, const std::string& moduleName) {
    constexpr size_t NE_OFFSET = 0x80;

    std::vector<std::vector<uint8_t>> fnts;
    std::string description = "FONTRES 100,72,72 :";
    for (const BitmapFont& font : fonts) {
        fnts.push_back(WriteFnt(font));
        description += " " + font.faceName + " " + std::to_string(font.cellWidth) + "x" +
                       std::to_string(font.cellHeight);
    }
    const std::vector<uint8_t> fontDir = WriteFontDir(fnts, fonts);
    const unsigned alignShift = AlignmentShift(fnts, fontDir);

    Writer w;
    WriteDosStub(w, NE_OFFSET);
    const size_t ne = WriteNeHeader(w, alignShift);
    const ResourceEntries entries = WriteResourceTable(w, ne, alignShift, fnts.size());
    WriteNames(w, ne, moduleName, description);
    PlaceResource(w, alignShift, entries.fontDirEntry, fontDir, 0x0C50,
                  static_cast<unsigned>(entries.fontDirName - entries.table));
    for (size_t i = 0; i < fnts.size(); ++i)
        PlaceResource(w, alignShift, entries.fontEntries + 12 * i, fnts[i], 0x1C30, static_cast<unsigned>(0x8000 | (i + 1)));
    w.Align(size_t{1} << alignShift);
    return std::move(w.Out());
}

}  // namespace vx
