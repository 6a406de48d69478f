// Character cells: UTF-8 and code page 437 read as screen cells, and cells written back.
#include "platform/textscreen/text_cells.h"

namespace vx {

namespace {

// Code page 437, codes 128 to 255, then the pictures of codes 0 to 31 and 127.
constexpr std::string_view CP437_HIGH =
    "ÇüéâäàåçêëèïîìÄÅÉæÆôöòûùÿÖÜ¢£¥₧ƒáíóúñÑªº¿⌐¬½¼¡«»░▒▓│┤╡╢╖╕╣║╗╝╜╛┐"
    "└┴┬├─┼╞╟╚╔╩╦╠═╬╧╨╤╥╙╘╒╓╫╪┘┌█▄▌▐▀αßΓπΣσµτΦΘΩδ∞φε∩≡±≥≤⌠⌡÷≈°∙·√ⁿ²■\u00A0";
// Code 0 is shown as a space, which keeps each character's position equal to its code.
constexpr std::string_view CP437_LOW = " ☺☻♥♦♣♠•◘○◙♂♀♪♫☼►◄↕‼¶§▬↨↑↓→←∟↔▲▼";
constexpr std::string_view CP437_DEL = "⌂";

// Decodes one UTF-8 sequence at `text[i]`; its length, or 0 when the bytes there are no
// valid sequence (overlong forms and surrogates count as invalid).
size_t DecodeUtf8(std::string_view text, size_t i, char32_t& out) {
    const auto b0 = static_cast<unsigned char>(text[i]);
    if (b0 < 0x80) {
        out = b0;
        return 1;
    }
    size_t length;
    char32_t value;
    if ((b0 & 0xE0) == 0xC0) {
        length = 2;
        value = b0 & 0x1F;
    } else if ((b0 & 0xF0) == 0xE0) {
        length = 3;
        value = b0 & 0x0F;
    } else if ((b0 & 0xF8) == 0xF0) {
        length = 4;
        value = b0 & 0x07;
    } else {
        return 0;
    }
    // A sequence cut off by the end of the text is invalid, and the loop below may then index
    // without further checks.
    if (i + length > text.size()) return 0;
    for (size_t k = 1; k < length; ++k) {
        const auto b = static_cast<unsigned char>(text[i + k]);
        if ((b & 0xC0) != 0x80) return 0;
        // Each continuation byte adds six bits: E2 95 90 goes from 0x02 to 0x95 to 0x2550, the
        // double line ═.
        value = (value << 6) | (b & 0x3F);
    }
    // Indexed by sequence length: C0 80 decodes to 0 in two bytes, below 0x80, so it is refused as
    // overlong.
    static constexpr char32_t smallest[5] = {0, 0, 0x80, 0x800, 0x10000};
    if (value < smallest[length] || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF)) return 0;
    out = value;
    return length;
}

std::u32string DecodeAll(std::string_view text) {
    std::u32string out;
    for (size_t i = 0; i < text.size();) {
        char32_t c;
        size_t n = DecodeUtf8(text, i, c);
        // Stepping over one bad byte keeps the loop moving.
        if (n == 0) n = 1, c = U'?';
        out.push_back(c);
        i += n;
    }
    return out;
}

// The 256 characters of code page 437 as Unicode.
const std::u32string& CodePage437() {
    // Built on the first call, then shared. The order matters, because position must equal code:
    // 32 low pictures, 95 ASCII characters, the one for 127, then the 128 high ones.
    static const std::u32string table = [] {
        std::u32string t = DecodeAll(CP437_LOW);
        for (char32_t c = 32; c < 127; ++c) t.push_back(c);
        t += DecodeAll(CP437_DEL);
        t += DecodeAll(CP437_HIGH);
        return t;
    }();
    return table;
}

// Calls `cell` with each cell's character and the bytes it came from.
template <typename F>
void ForEachCell(std::string_view text, F cell) {
    const std::u32string& cp437 = CodePage437();
    for (size_t i = 0; i < text.size();) {
        char32_t c;
        size_t n = DecodeUtf8(text, i, c);
        if (n == 0) {
            // A byte that starts no valid sequence is taken as code page 437, so CD CD becomes two
            // ═ cells. Only that byte is consumed and decoding resumes right after it. UTF-8 is
            // tried first, so code page bytes that happen to form a valid sequence are read as one
            // character.
            c = cp437[static_cast<unsigned char>(text[i])];
            n = 1;
        } else if (c < 32 || c == 127) {
            // Control codes become pictures instead of acting: a newline, code 10, yields ◙.
            c = cp437[c];
        }
        cell(c, text.substr(i, n));
        i += n;
    }
}

}  // namespace

// Every decoded character takes exactly one cell; display width is not considered.
std::u32string TextCells(std::string_view text) {
    std::u32string cells;
    ForEachCell(text, [&](char32_t c, std::string_view) { cells.push_back(c); });
    return cells;
}

// Copies the original bytes of the first `cells` cells, so a sequence is never split and code page
// bytes stay unconverted. "aéb" in UTF-8 cut to 2 cells keeps three bytes. Shorter text comes back
// whole.
std::string CutToCells(std::string_view text, size_t cells) {
    std::string out;
    size_t count = 0;
    ForEachCell(text, [&](char32_t, std::string_view bytes) {
        if (count++ < cells) out.append(bytes);
    });
    return out;
}

std::string CellToUtf8(char32_t c) {
    std::string out;
    if (c < 0x80) {
        out.push_back(static_cast<char>(c));
    } else if (c < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (c >> 6)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else if (c < 0x10000) {
        // The top four bits go into the lead byte and six into each of the others: 0x2550 becomes
        // E2 95 90.
        out.push_back(static_cast<char>(0xE0 | (c >> 12)));
        out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xF0 | (c >> 18)));
        out.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    }
    return out;
}

// Gives 130 for é, and 0 when there is no code, which the terminal console takes as a key to drop.
// The pictures for codes 0 to 31 and 127 are not searched, so ☺ gives 0 as well.
int CodePage437Code(char32_t c) {
    if (c >= 32 && c < 127) return static_cast<int>(c);
    const std::u32string& cp437 = CodePage437();
    for (int code = 128; code < 256; ++code) {
        if (cp437[code] == c) return code;
    }
    return 0;
}
}  // namespace vx
