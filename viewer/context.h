#pragma once
// Everything the viewer holds for one run, in one place a test can make fresh. It is
// control's: the display gets only the view below and the parts it reads, as const.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/console/console.h"
#include "platform/gfx/graphics.h"
#include "chess/replay/game_record.h"
#include "chess/pgn/pgn_file.h"
#include "chess/base/position.h"
#include "viewer/control/auto_play.h"
#include "viewer/control/variations.h"
#include "viewer/display/display_view.h"
#include "viewer/display/player_notes.h"
#include "viewer/settings_record.h"

namespace vx {

struct ViewerContext {
    // The graphics lays its text screen out with this run's board while the context lives.
    ViewerContext(Graphics& g, Console& c) : graphics(g), console(c) { graphics.SetTextArranger(&display.textBoard); }
    ~ViewerContext() {
        if (graphics.Arranger() == &display.textBoard) graphics.SetTextArranger(nullptr);
    }
    ViewerContext(const ViewerContext&) = delete;
    ViewerContext& operator=(const ViewerContext&) = delete;

    // What the display may use of this run; the position and the game go to it as const.
    DisplayView displayView() { return {graphics, display, settings, console, playerView ? &playerNotes : nullptr}; }

    Graphics& graphics;
    Console& console;

    GameRecord game;
    PositionState position;
    DisplayState display;
    Settings settings;
    std::string settingsFile;  // where this run reads and writes them (see SettingsFilePath)
    int16_t runDelay = 0;      // from --delay: the auto-play pace for this run alone, 0 when not given

    std::string gameFileName;  // held whatever its length
    // A PGN file stays open, indexed as far as the games asked for; gameNumber is the game
    // shown (from 1), 0 for a game text file.
    PgnFile pgnFile;
    int gameNumber = 0;
    // A game text file's bytes as read when it was chosen, for the first load alone: the file
    // is opened once at start. Reading it again (Home) opens it afresh.
    std::optional<std::vector<char>> chosenBytes;
    // Why the current game is not shown (a variant other than chess and Chess960), empty when it is.
    std::string notShown;
    std::vector<std::string> gameHeader;  // players, event, game k of n: for a large text screen
    int16_t autoPlay = 0;
    // The player's view (F4 switches it for the run; a PGN game opens in it) and what it shows,
    // made each time a game is loaded.
    bool playerView = false;
    PlayerNotes playerNotes;
    int pgnGamesKnown = 0;  // games of the PGN file the index is known to hold so far
    // The PGN line shown with its variations, and the lines left to step into one.
    VariationState variations;

    AutoPlayTimer autoTimer;
};

}  // namespace vx
