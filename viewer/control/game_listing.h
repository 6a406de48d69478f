#pragma once
// The game as text beside the board for a large terminal: made by control from the record,
// the position and the run, and handed to the display's text board to lay out.
#include <string>
#include <vector>

#include "chess/pgn/pgn_game.h"
#include "viewer/context.h"

namespace vx {

// The header lines of a game: from a PGN game's tags, or from the '@' lines a game text
// file begins with (White, Black, then event, site and date).
std::vector<std::string> HeaderFromTags(const std::vector<PgnTag>& tags, int gameNumber, int gameCount);
std::vector<std::string> HeaderFromGameText(const std::string& fileName);

// Every half-move of the record in SAN under the full rules, up to the first one they refuse
// or a result word.
std::vector<std::string> SanOfRecord(const GameRecord& game);

// Brings the listing the graphics layer holds up to date with the run.
void ShowGameListing(ViewerContext& vx);

}  // namespace vx
