/*
 * Turns a font drawn as text into a BitmapFont in three steps: the lines are read one by one, the
 * whole is checked for gaps, and the collected numbers and rows become the font's fields and
 * pixels. A FontArt carries what is known from line to line; only the face name goes straight into
 * the font. The reading and checking steps return an empty string when all is well, or else the
 * reason, and the parser stops at the first reason and puts the line number before it. The
 * conversion comes last because it relies on those checks and makes none itself.
 */
#include "tools/font/font_art.h"

#include <charconv>
#include <map>
#include <vector>

namespace vx {

namespace {

// The words are views into the line, not copies, so they last only as long as the text. Several
// blanks in a row give no empty words.
std::vector<std::string_view> Words(std::string_view line) {
    std::vector<std::string_view> words;
    size_t i = 0;
    while (i < line.size()) {
        while (i < line.size() && (line[i] == ' ' || line[i] == '\t')) ++i;
        const size_t start = i;
        while (i < line.size() && line[i] != ' ' && line[i] != '\t') ++i;
        if (i > start) words.push_back(line.substr(start, i - start));
    }
    return words;
}

// Decimal, or hexadecimal after 0x.
bool Number(std::string_view word, int& value) {
    int base = 10;
    // A bare "0x" is too short for this branch and fails below as a decimal number. "0x41" loses
    // its prefix and gives 65.
    if (word.size() > 2 && word[0] == '0' && (word[1] == 'x' || word[1] == 'X')) {
        word.remove_prefix(2);
        base = 16;
    }
    auto [end, ec] = std::from_chars(word.data(), word.data() + word.size(), value, base);
    // The whole word must be used up, so "12a" is refused, as is a number too large for int. A
    // minus sign is accepted, which is why the callers check the range.
    return ec == std::errc() && end == word.data() + word.size();
}

// What the art has said so far: its numbers, each glyph's rows, the glyph being drawn.
struct FontArt {
    // Reading a missing key with [] would add it as 0, so optional numbers are looked up with
    // count first.
    std::map<std::string, int> numbers;  // cell width/height, ascent, points, first, last, default
    std::map<int, std::vector<std::string>> glyphs;
    int current = -1;
};

// A header line or a glyph's first line (face, cell, a number, glyph); why not, or empty.
std::string ReadArtKeyLine(FontArt& art, std::string_view line, const std::vector<std::string_view>& words,
                           BitmapFont& font) {
    std::map<std::string, int>& numbers = art.numbers;
    const std::string_view key = words[0];
    int value = 0;
    if (key == "face") {
        if (words.size() < 2) return "face needs a name";
        const size_t start = line.find(words[1]);
        font.faceName = std::string(line.substr(start));
    } else if (key == "cell") {
        int h = 0;
        if (words.size() != 3 || !Number(words[1], value) || !Number(words[2], h) || value < 1 || h < 1 ||
            value > MAX_FONT_CELL || h > MAX_FONT_CELL)
            return "cell needs a width and a height";
        // Nothing is stored until both numbers have passed, so width and height are either both
        // known or both missing.
        numbers["width"] = value;
        numbers["height"] = h;
    } else if (key == "ascent" || key == "points" || key == "first" || key == "last" || key == "default") {
        if (words.size() != 2 || !Number(words[1], value) || value < 0 || value > 255)
            return std::string(key) + " needs a number from 0 to 255";
        // A key given twice keeps its last value.
        numbers[std::string(key)] = value;
    } else if (key == "glyph") {
        // The rows are measured against the cell, so it must be known first; width alone is asked
        // for because height is set with it.
        if (!numbers.count("width")) return "cell must come before the glyphs";
        // Further words after the code are ignored, so "glyph 65 A" is accepted.
        if (words.size() < 2 || !Number(words[1], value) || value < 0 || value > 255)
            return "glyph needs a code from 0 to 255";
        if (art.glyphs.count(value)) return "glyph " + std::to_string(value) + " drawn twice";
        art.current = value;
        // Creates the empty entry at once, so a second line with the same code is refused even if
        // no row came between.
        art.glyphs[art.current];
    } else {
        return "unknown line";
    }
    return {};
}

// One line of the art; why it is wrong, or empty.
std::string ReadArtLine(FontArt& art, std::string_view line, BitmapFont& font) {
    // Inside a glyph, rows of art hold only ink and paper; any other line starting with
    // '#' is a comment.
    const bool inGlyph = art.current >= 0 && art.glyphs[art.current].size() < static_cast<size_t>(art.numbers["height"]);
    // The number of rows decides what a line such as "####" means: art while the glyph still lacks
    // rows, a comment once it is full.
    if (inGlyph && !line.empty() && line.find_first_not_of("#.") == std::string_view::npos) {
        if (line.size() != static_cast<size_t>(art.numbers["width"])) return "row is not the cell width";
        art.glyphs[art.current].emplace_back(line);
        return {};
    }
    if (!line.empty() && line[0] == '#') return {};
    const auto words = Words(line);
    if (words.empty()) return {};
    // Any key line ends the glyph before it, so missing rows are noticed here, while the current
    // code still names the right glyph.
    if (art.current >= 0 && art.glyphs[art.current].size() != static_cast<size_t>(art.numbers["height"]))
        return "glyph " + std::to_string(art.current) + " has too few rows";
    return ReadArtKeyLine(art, line, words, font);
}

// What the whole art must hold once read; why it does not, or empty.
std::string CheckArtComplete(FontArt& art, const BitmapFont& font) {
    std::map<std::string, int>& numbers = art.numbers;
    // The last glyph has no key line after it, so its rows are checked here.
    if (art.current >= 0 && art.glyphs[art.current].size() != static_cast<size_t>(numbers["height"]))
        return "glyph " + std::to_string(art.current) + " has too few rows";
    if (font.faceName.empty() || !numbers.count("width")) return "face and cell are needed";
    if (!numbers.count("first") || !numbers.count("last") || numbers["last"] < numbers["first"])
        return "first and last are needed";
    const int first = numbers["first"], last = numbers["last"];
    const int dflt = numbers.count("default") ? numbers["default"] : first;
    if (dflt < first || dflt > last) return "default is outside first..last";
    // Each code in the range needs a glyph, as the pixels are stored without gaps or an index.
    for (int c = first; c <= last; ++c)
        if (!art.glyphs.count(c)) return "glyph " + std::to_string(c) + " is missing";
    for (const auto& [code, rows] : art.glyphs)
        if (code < first || code > last) return "glyph " + std::to_string(code) + " is outside first..last";
    return {};
}

void TakeArt(FontArt& art, BitmapFont& font) {
    std::map<std::string, int>& numbers = art.numbers;
    const int first = numbers["first"], last = numbers["last"];
    const int dflt = numbers.count("default") ? numbers["default"] : first;
    font.cellWidth = static_cast<int16_t>(numbers["width"]);
    font.cellHeight = static_cast<int16_t>(numbers["height"]);
    // Without their own lines, ascent and points both take the cell height.
    font.ascent = static_cast<int16_t>(numbers.count("ascent") ? numbers["ascent"] : font.cellHeight);
    font.points = static_cast<int16_t>(numbers.count("points") ? numbers["points"] : font.cellHeight);
    font.resolution = 72;
    font.firstChar = static_cast<uint8_t>(first);
    font.lastChar = static_cast<uint8_t>(last);
    font.defaultChar = static_cast<uint8_t>(dflt);
    font.fixedPitch = true;
    // Both ends count: 32 to 126 gives 95 widths, all equal to the cell's.
    font.glyphWidth.assign(static_cast<size_t>(last - first + 1), font.cellWidth);
    // Pixels go in glyph by glyph, each from the top row down and from left to right. With 8 x 16
    // cells from code 32, glyph 65 starts at 33 * 128 = 4224.
    for (int c = first; c <= last; ++c)
        for (const std::string& row : art.glyphs[c])
            for (char p : row) font.glyphPixels.push_back(p == '#' ? 1 : 0);
}

}  // namespace

bool ParseFontArt(std::string_view text, BitmapFont& font, std::string& error) {
    FontArt art;
    int lineNumber = 0;
    auto fail = [&](const std::string& why) {
        error = "line " + std::to_string(lineNumber) + ": " + why;
        return false;
    };
    // Old contents must go, since pixels are only appended and an old name would hide a missing
    // face line. After a failure the font may hold the new name but no pixels.
    font = BitmapFont{};
    size_t pos = 0;
    // With <= the last line is read even without a newline. A text that ends in one gives an extra
    // empty line, which does no harm but is counted.
    while (pos <= text.size()) {
        size_t end = text.find('\n', pos);
        if (end == std::string_view::npos) end = text.size();
        std::string_view line = text.substr(pos, end - pos);
        pos = end + 1;
        ++lineNumber;
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        if (const std::string why = ReadArtLine(art, line, font); !why.empty()) return fail(why);
    }
    // Faults of the whole art are reported with the number of the last line.
    if (const std::string why = CheckArtComplete(art, font); !why.empty()) return fail(why);
    TakeArt(art, font);
    return true;
}

}  // namespace vx
