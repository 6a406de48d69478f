#pragma once
// The player's view from control's side: its notes made from the loaded game, the switch,
// and the board's marks brought up to date after each command.
#include <string>
#include <vector>

#include "chess/pgn/game_text.h"
#include "chess/pgn/pgn_game.h"

namespace vx {

struct ViewerContext;

// The SAN, openings, checks and title lines of the game just loaded.
void MakePlayerNotes(ViewerContext& vx, const std::vector<PgnTag>& tags);

// F4: the other view, the whole screen drawn again as the steps so far left it.
void TogglePlayerView(ViewerContext& vx);

// The last move and check marks as the position now stands (the player's view only).
void UpdateBoardCues(ViewerContext& vx);

// The window's title: "White – Black, Event Date · game k of n · FILE — vxreader" for a PGN
// game (the parts it has), "FILE — vxreader" for a game text file.
std::string WindowTitle(const ViewerContext& vx, const GameHeaders& headers);

// "Game k of n" (or "Game k" while the file is not counted yet); empty for a game text file.
std::string GameNumberText(const ViewerContext& vx);

}  // namespace vx
