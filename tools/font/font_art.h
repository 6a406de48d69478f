#pragma once
// Fonts drawn as text art: a few header lines, then per glyph its code and rows of '#'/'.'.
#include <string>
#include <string_view>

#include "platform/gfx/fon_font.h"

namespace vx {

// The face the art describes; on a mistake, false and `error` says which line and why.
bool ParseFontArt(std::string_view text, BitmapFont& font, std::string& error);

}  // namespace vx
