#pragma once
// The game list of a PGN file: a page of its games over the board, read from the index only as
// far as the page; a typed number and Enter opens a game.
#include <string>
#include <vector>

namespace vx {

struct ViewerContext;
class PgnFile;

constexpr int GAME_LIST_PAGE = 13;

// The page of the list that begins with game `first`: a heading, then one line a game the
// file has (number, White, Black, result, date, event), the current game marked with '>'.
std::vector<std::string> GameListPage(PgnFile& file, int first, int current);

// F5: the list, from the page that holds the current game, until ESC or a game is opened;
// the bell for a game text file.
void ShowGameList(ViewerContext& vx);

}  // namespace vx
