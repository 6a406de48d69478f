// Font registration, selection and text output of the graphics layer.
#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <system_error>

#include "platform/gfx/graphics.h"

namespace vx {

namespace {

// Font files bigger than this are not fonts anyone could use here.
constexpr std::uintmax_t MAX_FONT_FILE_SIZE = 4 * 1024 * 1024;

char Lower(char c) { return static_cast<char>(std::tolower(static_cast<unsigned char>(c))); }

bool SameTextIgnoringCase(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) { return Lower(x) == Lower(y); });
}

// DOS wildcards, case-insensitive: '*' any run of characters, '?' any one.
bool MatchesPattern(std::string_view pattern, std::string_view name) {
    size_t p = 0, n = 0, starP = std::string_view::npos, starN = 0;
    while (n < name.size()) {
        if (p < pattern.size() && (pattern[p] == '?' || Lower(pattern[p]) == Lower(name[n]))) {
            ++p;
            ++n;
        } else if (p < pattern.size() && pattern[p] == '*') {
            starP = p++;
            starN = n;
        } else if (starP != std::string_view::npos) {
            p = starP + 1;
            n = ++starN;
        } else {
            return false;
        }
    }
    while (p < pattern.size() && pattern[p] == '*') ++p;
    return p == pattern.size();
}

// The regular files of dir whose names match, in name order so the choice among equals is stable.
std::vector<std::filesystem::path> MatchingFiles(const std::filesystem::path& dir, std::string_view pattern) {
    std::vector<std::filesystem::path> files;
    std::error_code error;
    for (std::filesystem::directory_iterator it(dir, error), end; !error && it != end; it.increment(error)) {
        std::error_code statError;
        if (!it->is_regular_file(statError)) continue;
        if (MatchesPattern(pattern, it->path().filename().string())) files.push_back(it->path());
    }
    std::sort(files.begin(), files.end());
    return files;
}

std::optional<std::vector<uint8_t>> ReadSmallFile(const std::filesystem::path& path) {
    std::error_code error;
    const std::uintmax_t size = std::filesystem::file_size(path, error);
    if (error || size > MAX_FONT_FILE_SIZE) return std::nullopt;
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (in.bad()) return std::nullopt;
    return bytes;
}

// What an option string asks for; zero sizes are not asked for.
struct FontRequest {
    std::string face;
    bool anyFace = true;
    int height = 0;
    int width = 0;
    bool bestFit = false;
    bool fixedOnly = false;
    bool proportionalOnly = false;
    bool vector = false;
};

// Reads a number of up to four digits after an option letter.
bool ReadNumber(std::string_view s, size_t& i, int& value) {
    const size_t start = i;
    value = 0;
    while (i < s.size() && std::isdigit(static_cast<unsigned char>(s[i])) && i - start < 4) value = value * 10 + (s[i++] - '0');
    return i > start;
}

std::optional<FontRequest> ParseFontOptions(std::string_view options) {
    FontRequest request;
    for (size_t i = 0; i < options.size();) {
        const char letter = Lower(options[i++]);
        switch (letter) {
            case ' ':
            case ',': break;
            case 't': {
                if (i >= options.size() || options[i] != '\'') return std::nullopt;
                const size_t close = options.find('\'', i + 1);
                if (close == std::string_view::npos) return std::nullopt;
                request.face = std::string(options.substr(i + 1, close - i - 1));
                request.anyFace = false;
                i = close + 1;
                break;
            }
            case 'h':
                if (!ReadNumber(options, i, request.height)) return std::nullopt;
                break;
            case 'w':
                if (!ReadNumber(options, i, request.width)) return std::nullopt;
                break;
            case 'b': request.bestFit = true; break;
            case 'f': request.fixedOnly = true; break;
            case 'p': request.proportionalOnly = true; break;
            case 'r': break;  // raster: every font we hold is one
            case 'v': request.vector = true; break;
            default: return std::nullopt;
        }
    }
    return request;
}

}  // namespace

int16_t Graphics::RegisterFonts(std::string_view pattern) {
    const ptrdiff_t selected = font_ ? font_ - fonts_.data() : -1;
    std::vector<std::filesystem::path> dirs{"."};
    for (const std::string& dir : fontDirectories_) dirs.emplace_back(dir);
    // The program's directory may be the current one: read each directory once.
    std::vector<std::filesystem::path> seen;
    bool anyFile = false;
    size_t found = 0;
    for (const auto& dir : dirs) {
        std::error_code error;
        std::filesystem::path canonical = std::filesystem::weakly_canonical(std::filesystem::absolute(dir, error), error);
        if (error) continue;
        if (std::find(seen.begin(), seen.end(), canonical) != seen.end()) continue;
        seen.push_back(canonical);
        for (const auto& file : MatchingFiles(dir, pattern)) {
            anyFile = true;
            auto bytes = ReadSmallFile(file);
            if (!bytes) continue;
            auto faces = ParseFonFile(*bytes);
            if (!faces) continue;  // a malformed file is passed over, the others still count
            found += faces->size();
            for (auto& face : *faces) fonts_.push_back(std::move(face));
        }
    }
    if (selected >= 0) font_ = &fonts_[static_cast<size_t>(selected)];
    if (found == 0) return anyFile ? -2 : -1;
    return static_cast<int16_t>(std::min<size_t>(found, 0x7FFF));
}

int16_t Graphics::SetFont(std::string_view options) {
    const auto request = ParseFontOptions(options);
    if (!request || request->vector) return -1;
    const BitmapFont* best = nullptr;
    long bestDistance = 0;
    for (const BitmapFont& font : fonts_) {
        if (!request->anyFace && !SameTextIgnoringCase(font.faceName, request->face)) continue;
        if (request->fixedOnly && !font.fixedPitch) continue;
        if (request->proportionalOnly && font.fixedPitch) continue;
        const long dh = request->height ? std::abs(font.cellHeight - request->height) : 0;
        const long dw = request->width ? std::abs(font.cellWidth - request->width) : 0;
        if (!request->bestFit && (dh || dw)) continue;
        // Height matters most for a text grid; width breaks ties; the first registered wins.
        const long distance = dh * 1000 + dw;
        if (!best || distance < bestDistance) {
            best = &font;
            bestDistance = distance;
        }
    }
    if (!best) return -1;
    font_ = best;
    // Text lies on the new font's grid from now on.
    if (font_->cellWidth != shadow_.CellWidth() || font_->cellHeight != shadow_.CellHeight())
        shadow_.Reset(screen_.width, screen_.height, font_->cellWidth, font_->cellHeight);
    return 0;
}

void Graphics::GetFontInfo(int16_t& cellWidth, int16_t& cellHeight) const {
    cellWidth = font_ ? font_->cellWidth : 0;
    cellHeight = font_ ? font_->cellHeight : 0;
}

void Graphics::UnregisterFonts() {
    font_ = nullptr;
    fonts_.clear();
    fonts_.shrink_to_fit();
}

void Graphics::OutText(std::string_view text) {
    if (font_) DrawGlyphs(*font_, text);
}

void Graphics::OutPlainText(std::string_view text) {
    if (plainFont_.cellHeight == 0) {
        auto faces = ParseFonFile(BuiltinFonFile());
        if (!faces || faces->empty()) return;
        plainFont_ = std::move(faces->front());
    }
    const int w = plainFont_.cellWidth, h = plainFont_.cellHeight;
    const int columns = std::max(1, screen_.width / w);
    // Like text on a text screen: whole cells, white on black, wrapping at the right edge.
    const int16_t colour = colour_;
    const int savedX = x_, savedY = y_;
    for (char c : text) {
        if (c == '\n') {
            plainColumn_ = 0;
            ++plainRow_;
            continue;
        }
        if (plainColumn_ >= columns) {
            plainColumn_ = 0;
            ++plainRow_;
        }
        const int x = plainColumn_ * w, y = plainRow_ * h;
        colour_ = 0;
        Rectangle(RECT_FILLED, x, y, x + w - 1, y + h - 1);
        colour_ = 1;
        x_ = x;
        y_ = y;
        DrawGlyphs(plainFont_, std::string_view(&c, 1));
        ++plainColumn_;
    }
    colour_ = colour;
    x_ = savedX;
    y_ = savedY;
}

// Sets the glyph pixels of each byte in the current colour, cell after cell from the current
// position, which then stands after the text.
namespace {

// One code a character: a UTF-8 character as its Latin-1 code where the font has that glyph,
// else one '?'; any other byte as it is (a game file's own 8-bit text keeps its codes).
std::string FontCodes(const BitmapFont& font, std::string_view text) {
    std::string codes;
    codes.reserve(text.size());
    for (size_t i = 0; i < text.size();) {
        const unsigned char lead = static_cast<unsigned char>(text[i]);
        const size_t length = lead >= 0xC2 && lead <= 0xDF ? 2 : lead >= 0xE0 && lead <= 0xEF ? 3 : lead >= 0xF0 && lead <= 0xF4 ? 4 : 1;
        unsigned codePoint = lead & (0x7F >> length);
        bool valid = length > 1 && i + length <= text.size();
        for (size_t k = 1; valid && k < length; ++k) {
            const unsigned char next = static_cast<unsigned char>(text[i + k]);
            valid = (next & 0xC0) == 0x80;
            codePoint = (codePoint << 6) | (next & 0x3F);
        }
        if (!valid) {
            codes += text[i++];
            continue;
        }
        const bool inFont = codePoint <= 0xFF && codePoint >= font.firstChar && codePoint <= font.lastChar;
        codes += inFont ? static_cast<char>(codePoint) : '?';
        i += length;
    }
    return codes;
}

}  // namespace

void Graphics::DrawGlyphs(const BitmapFont& font, std::string_view utf8) {
    const uint8_t c = static_cast<uint8_t>(colour_);
    const int w = font.cellWidth, h = font.cellHeight;
    if (font.glyphPixels.size() < static_cast<size_t>(font.lastChar - font.firstChar + 1) * w * h) return;
    const std::string text = FontCodes(font, utf8);
    shadow_.Text(x_, y_, w, text, c);
    for (char ch : text) {
        const int left = x_, top = y_;
        x_ += w;
        if (left >= screen_.width || top >= screen_.height || left + w <= 0 || top + h <= 0) continue;
        const uint8_t* glyph = font.GlyphRows(static_cast<uint8_t>(ch));
        const int x0 = std::max(0, -left), x1 = std::min(w, screen_.width - left);
        const int y0 = std::max(0, -top), y1 = std::min(h, screen_.height - top);
        screen_.MarkChanged(left + x0, top + y0, left + x1 - 1, top + y1 - 1);
        for (int y = y0; y < y1; ++y) {
            const uint8_t* row = glyph + static_cast<size_t>(y) * w;
            uint8_t* out = &screen_.pixels[static_cast<size_t>(top + y) * screen_.width + left];
            for (int x = x0; x < x1; ++x)
                if (row[x]) out[x] = c;
        }
    }
}

}  // namespace vx
