#pragma once
// What a display backend gives the graphics layer: the two-colour modes, a place to show
// the framebuffer, and the viewer's keyboard, clock and bell.
#include <memory>
#include <span>
#include <string>

#include "platform/console/console.h"
#include "platform/gfx/framebuffer.h"
#include "platform/gfx/text_arranger.h"
#include "platform/gfx/text_shadow.h"

namespace vx {

class DisplayBackend : public Console {
public:
    // Whether the adapter offers video mode 6 (640x200) or 8 (720x348).
    virtual bool OffersMode(int mode) const = 0;
    // Enters graphics mode showing `screen`; false when it can't be shown after all.
    virtual bool Open(const Framebuffer* screen) = 0;
    // What the screen says beside its pixels, given before Open; kept by backends that
    // show the screen as text.
    virtual void ShowText(const TextShadow*) {}
    // What lays the shadow out for a character-cell screen (null: the cells as they stand);
    // given with the shadow and whenever it changes.
    virtual void ArrangeText(const TextArranger*) {}
    // Back to the mode found at start; false when that fails.
    virtual bool Close() = 0;
    // Shows the framebuffer now (backends also do so before they wait for a key).
    virtual void Present() = 0;
    // The window's title (UTF-8), where the display has a title.
    virtual void SetTitle(const std::string&) {}
    // Why no graphics mode could be entered, as one line for the user; empty when unknown.
    virtual std::string OpenProblem() const { return {}; }
    // Whether that is only the size of the terminal, which then is said instead of the
    // monitor text.
    virtual bool TooSmall() const { return false; }
};

// Which modes VX_ADAPTER lets a backend offer: "both" (default), "cga", "hercules", "none".
struct AdapterModes {
    bool cga = true;
    bool hercules = true;
    bool Offers(int mode) const { return (mode == 6 && cga) || (mode == 8 && hercules); }
};
AdapterModes AdapterModesFromEnvironment();

// One display the viewer can draw on, as VX_DISPLAY names it. `start` gives nullptr when it
// can't be shown here; `named` says whether the user asked for it by name.
struct DisplayDriver {
    const char* name;
    int priority;  // the order tried when none is named, highest first; 0: only by name
    std::unique_ptr<DisplayBackend> (*start)(bool named);
};

// Every display built in, highest priority first.
std::span<const DisplayDriver> DisplayDrivers();

// The backend VX_DISPLAY names, else the first of DisplayDrivers() by priority that starts
// (a window, else the terminal when standard input and output are terminals), else none (no
// graphics modes). An unknown name throws std::runtime_error listing the known ones.
std::unique_ptr<DisplayBackend> CreateDisplayBackend();

}  // namespace vx
