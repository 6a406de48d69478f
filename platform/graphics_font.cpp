// Font registration, selection and text output of the graphics layer.
// Placeholder until the font module lands: no fonts, text draws nothing.
#include "platform/graphics.h"

namespace vx {

int16_t Graphics::RegisterFonts(std::string_view) { return -1; }
int16_t Graphics::SetFont(std::string_view) { return -1; }
void Graphics::GetFontInfo(int16_t& cellWidth, int16_t& cellHeight) const {
    cellWidth = font_ ? font_->cellWidth : 0;
    cellHeight = font_ ? font_->cellHeight : 0;
}
void Graphics::UnregisterFonts() {
    font_ = nullptr;
    fonts_.clear();
}
void Graphics::OutText(std::string_view) {}
void Graphics::OutPlainText(std::string_view) {}
void Graphics::DrawGlyphs(const BitmapFont&, std::string_view) {}

}  // namespace vx
