#include "platform/display/terminal/terminal_text.h"

#include <algorithm>

#include "platform/display/terminal/terminal_render.h"

namespace vx {

namespace {

// Tile colours (256-colour palette: tan and brown, as on a wooden board) and the two inks:
// bright bold white and black, readable on both tiles whatever the terminal's own background.
constexpr const char* LIGHT_TILE_COLOUR = "48;5;180";
constexpr const char* DARK_TILE_COLOUR = "48;5;137";
constexpr const char* BRIGHT_INK_COLOUR = "1;38;5;231";
constexpr const char* DARK_INK_COLOUR = "38;5;16";

// What the terminal shows for a byte of screen text: printable ASCII as it is.
char32_t TextSymbol(char ch) {
    const auto c = static_cast<unsigned char>(ch);
    return c >= 0x20 && c < 0x7F ? c : U'?';
}

void AppendStyle(std::string& out, const TextCell& cell, const TextStyle& style) {
    const bool tile = cell.style == CellStyle::LIGHT_TILE || cell.style == CellStyle::DARK_TILE;
    if (!tile) {
        out += cell.style == CellStyle::INVERSE ? "\x1b[0;7m" : "\x1b[0m";
        return;
    }
    out += "\x1b[0";
    if (cell.ink == CellInk::BRIGHT) out += style.colour ? std::string(";") + BRIGHT_INK_COLOUR : ";1";
    if (cell.ink == CellInk::DARK && style.colour) out += std::string(";") + DARK_INK_COLOUR;
    if (style.colour) out += std::string(";") + (cell.style == CellStyle::LIGHT_TILE ? LIGHT_TILE_COLOUR : DARK_TILE_COLOUR);
    out += "m";
}

}  // namespace

TextScreen CellsAsDrawn(const TextShadow& shadow, int cols, int rows) {
    TextScreen screen;
    screen.cols = cols;
    screen.rows = rows;
    screen.cells.assign(static_cast<size_t>(cols) * rows, TextCell{});
    for (int row = 0; row < std::min(rows, shadow.Rows()); ++row)
        for (int col = 0; col < std::min(cols, shadow.Cols()); ++col) {
            const ShadowCell& cell = shadow.At(col, row);
            screen.cells[static_cast<size_t>(row) * cols + col] =
                TextCell{TextSymbol(cell.ch), cell.bg ? CellStyle::INVERSE : CellStyle::PLAIN, CellInk::NONE};
        }
    return screen;
}

std::string TextUpdate(const TextScreen& shown, const TextScreen& next, const TextStyle& style) {
    const bool known = shown.cols == next.cols && shown.rows == next.rows && !shown.cells.empty();
    auto changed = [&](int col, int row) { return !known || !(shown.At(col, row) == next.At(col, row)); };
    // Writing a few unchanged cells again is cheaper than a cursor move over them.
    constexpr int GAP_CELLS = 3;
    std::string out;
    bool styleKnown = false;
    TextCell current;  // its style and ink: the attributes in force
    for (int row = 0; row < next.rows; ++row) {
        int col = 0;
        while (col < next.cols) {
            if (!changed(col, row)) {
                ++col;
                continue;
            }
            int end = col + 1;
            for (;;) {
                while (end < next.cols && changed(end, row)) ++end;
                int gapEnd = end;
                while (gapEnd < next.cols && gapEnd - end <= GAP_CELLS && !changed(gapEnd, row)) ++gapEnd;
                if (gapEnd < next.cols && gapEnd - end <= GAP_CELLS && changed(gapEnd, row)) {
                    end = gapEnd;
                    continue;
                }
                break;
            }
            out += "\x1b[" + std::to_string(row + 1) + ";" + std::to_string(col + 1) + "H";
            for (int c = col; c < end; ++c) {
                const TextCell& cell = next.At(c, row);
                if (!styleKnown || cell.style != current.style || cell.ink != current.ink) AppendStyle(out, cell, style);
                styleKnown = true;
                current = cell;
                AppendUtf8(out, static_cast<unsigned>(cell.ch));
            }
            col = end;
        }
    }
    if (styleKnown && (current.style != CellStyle::PLAIN || current.ink != CellInk::NONE)) out += "\x1b[0m";
    return out;
}

}  // namespace vx
