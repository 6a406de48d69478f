// Choosing the viewer's one fixed-pitch font at start-up.
#include "viewer/display/fonts.h"

#include "platform/console/console.h"
#include "platform/gfx/graphics.h"

namespace vx {

namespace {

constexpr const char* MSG_CANT_REGISTER_FONTS = "Error:  can't register fonts";
constexpr const char* MSG_CANT_SET_FONT = "Error:  can't set font";

}  // namespace

void SelectFont(Graphics& g) {
    if (g.RegisterFonts(FONT_FILE_PATTERN) < 0) {
        // The mode stays: start-up shows this screen before it gives the display back.
        g.OutPlainText(MSG_CANT_REGISTER_FONTS);
        throw ProgramExit{1, MSG_CANT_REGISTER_FONTS};
    }
    if (g.SetFont(FONT_REQUEST) != 0) {
        g.SetVideoMode(MODE_START);
        g.OutPlainText(MSG_CANT_SET_FONT);
        throw ProgramExit{1, MSG_CANT_SET_FONT};
    }
}

}  // namespace vx
