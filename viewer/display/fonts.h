#pragma once
// Choosing the viewer's one fixed-pitch font at start-up.

namespace vx {

class Graphics;

constexpr const char* FONT_FILE_PATTERN = "*.FON";
constexpr const char* FONT_REQUEST = "t'courier'h3w2b";

// Registers the font files and selects the font; ends the program on failure.
void SelectFont(Graphics& graphics);

}  // namespace vx
