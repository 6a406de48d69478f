#pragma once
// Screen cells of the commander's text screen: what character each byte sequence shows as.
#include <cstddef>
#include <string>
#include <string_view>

namespace vx {

// The characters of a text, one a screen cell: UTF-8 sequences become their character, and a
// byte that is no part of valid UTF-8 is read as the PC's code page 437 (so texts written on
// DOS show as they did there). Control codes show as their code page 437 pictures.
std::u32string TextCells(std::string_view text);
// At most `cells` cells of a text, cut at a cell boundary.
std::string CutToCells(std::string_view text, size_t cells);
// One cell character written back as UTF-8.
std::string CellToUtf8(char32_t cell);
// The code page 437 code of a character typed on a modern keyboard; 0 when it has none.
int CodePage437Code(char32_t c);

}  // namespace vx
