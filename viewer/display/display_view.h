#pragma once
// What the display draws with, and nothing of the session: the graphics, the display's own
// state, the settings it reads (the colour swap) and the console a box waits on for its key.
// The position and the game come as const references to the functions that read them, so no
// drawing can change either.
#include "platform/console/console.h"
#include "platform/gfx/graphics.h"
#include "viewer/display/display_state.h"
#include "viewer/display/player_notes.h"
#include "viewer/settings_record.h"

namespace vx {

// A handful of references, passed by value like a span.
struct DisplayView {
    Graphics& graphics;
    DisplayState& display;
    const Settings& settings;
    Console& console;
    // Set in the player's view: moves as SAN, the game's names, the opening.
    const PlayerNotes* player = nullptr;
};

}  // namespace vx
