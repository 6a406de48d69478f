#include "tools/font/font_art.h"

#include <charconv>
#include <map>
#include <vector>

namespace vx {

namespace {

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
    if (word.size() > 2 && word[0] == '0' && (word[1] == 'x' || word[1] == 'X')) {
        word.remove_prefix(2);
        base = 16;
    }
    auto [end, ec] = std::from_chars(word.data(), word.data() + word.size(), value, base);
    return ec == std::errc() && end == word.data() + word.size();
}

}  // namespace

bool ParseFontArt(std::string_view text, BitmapFont& font, std::string& error) {
    std::map<std::string, int> numbers;  // cell width/height, ascent, points, first, last, default
    std::map<int, std::vector<std::string>> glyphs;
    int current = -1;
    int lineNumber = 0;
    auto fail = [&](const std::string& why) {
        error = "line " + std::to_string(lineNumber) + ": " + why;
        return false;
    };
    font = BitmapFont{};
    size_t pos = 0;
    while (pos <= text.size()) {
        size_t end = text.find('\n', pos);
        if (end == std::string_view::npos) end = text.size();
        std::string_view line = text.substr(pos, end - pos);
        pos = end + 1;
        ++lineNumber;
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        // Inside a glyph, rows of art hold only ink and paper; any other line starting with
        // '#' is a comment.
        const bool inGlyph = current >= 0 && glyphs[current].size() < static_cast<size_t>(numbers["height"]);
        if (inGlyph && !line.empty() && line.find_first_not_of("#.") == std::string_view::npos) {
            if (line.size() != static_cast<size_t>(numbers["width"])) return fail("row is not the cell width");
            glyphs[current].emplace_back(line);
            continue;
        }
        if (!line.empty() && line[0] == '#') continue;
        const auto words = Words(line);
        if (words.empty()) continue;
        if (current >= 0 && glyphs[current].size() != static_cast<size_t>(numbers["height"]))
            return fail("glyph " + std::to_string(current) + " has too few rows");
        const std::string_view key = words[0];
        int value = 0;
        if (key == "face") {
            if (words.size() < 2) return fail("face needs a name");
            const size_t start = line.find(words[1]);
            font.faceName = std::string(line.substr(start));
        } else if (key == "cell") {
            int h = 0;
            if (words.size() != 3 || !Number(words[1], value) || !Number(words[2], h) || value < 1 || h < 1 ||
                value > MAX_FONT_CELL || h > MAX_FONT_CELL)
                return fail("cell needs a width and a height");
            numbers["width"] = value;
            numbers["height"] = h;
        } else if (key == "ascent" || key == "points" || key == "first" || key == "last" || key == "default") {
            if (words.size() != 2 || !Number(words[1], value) || value < 0 || value > 255)
                return fail(std::string(key) + " needs a number from 0 to 255");
            numbers[std::string(key)] = value;
        } else if (key == "glyph") {
            if (!numbers.count("width")) return fail("cell must come before the glyphs");
            if (words.size() < 2 || !Number(words[1], value) || value < 0 || value > 255)
                return fail("glyph needs a code from 0 to 255");
            if (glyphs.count(value)) return fail("glyph " + std::to_string(value) + " drawn twice");
            current = value;
            glyphs[current];
        } else {
            return fail("unknown line");
        }
    }
    if (current >= 0 && glyphs[current].size() != static_cast<size_t>(numbers["height"]))
        return fail("glyph " + std::to_string(current) + " has too few rows");
    if (font.faceName.empty() || !numbers.count("width")) return fail("face and cell are needed");
    if (!numbers.count("first") || !numbers.count("last") || numbers["last"] < numbers["first"])
        return fail("first and last are needed");
    const int first = numbers["first"], last = numbers["last"];
    const int dflt = numbers.count("default") ? numbers["default"] : first;
    if (dflt < first || dflt > last) return fail("default is outside first..last");
    for (int c = first; c <= last; ++c)
        if (!glyphs.count(c)) return fail("glyph " + std::to_string(c) + " is missing");
    for (const auto& [code, rows] : glyphs)
        if (code < first || code > last) return fail("glyph " + std::to_string(code) + " is outside first..last");

    font.cellWidth = static_cast<int16_t>(numbers["width"]);
    font.cellHeight = static_cast<int16_t>(numbers["height"]);
    font.ascent = static_cast<int16_t>(numbers.count("ascent") ? numbers["ascent"] : font.cellHeight);
    font.points = static_cast<int16_t>(numbers.count("points") ? numbers["points"] : font.cellHeight);
    font.resolution = 72;
    font.firstChar = static_cast<uint8_t>(first);
    font.lastChar = static_cast<uint8_t>(last);
    font.defaultChar = static_cast<uint8_t>(dflt);
    font.fixedPitch = true;
    font.glyphWidth.assign(static_cast<size_t>(last - first + 1), font.cellWidth);
    for (int c = first; c <= last; ++c)
        for (const std::string& row : glyphs[c])
            for (char p : row) font.glyphPixels.push_back(p == '#' ? 1 : 0);
    return true;
}

}  // namespace vx
