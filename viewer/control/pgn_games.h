#pragma once
// The game shown: a game text file, or one game of a PGN file with the keys that move
// between its games.
#include <cstdint>
#include <string>

namespace vx {

struct ViewerContext;

// Takes the file named `vx.gameFileName` as the viewer's game: a PGN file (by its name or its
// first character) shows game `gameNumber` (1 when 0 is asked); any other file is a game
// text file, for which only 0 is right. False with the reason in `error` when the file or
// the game is not there.
bool ChooseGame(ViewerContext& vx, int gameNumber, std::string& error);

// Empties the record and fills it with the current game: 0 when read, -1 when the file can't
// be opened (a game text file only; a PGN game was found when it was chosen).
int16_t LoadCurrentGame(ViewerContext& vx);

// ResetGame, and for a game not shown (another variant) an empty board and the message
// saying why, so no wrong position stands on the screen.
void StartCurrentGame(ViewerContext& vx);

// Home: the current game read again and started.
void ReloadGame(ViewerContext& vx);

// Alt+N and Alt+P: the next or previous game of a PGN file, started as Home starts one; the
// bell at either end, and always for a game text file.
void NextGame(ViewerContext& vx);
// Game n of the PGN file, started as Home starts one; the bell when the file has no game n.
void GoToGame(ViewerContext& vx, int n);
void PreviousGame(ViewerContext& vx);

// A game number as typed: decimal digits only, from 1 on; 0 for anything else.
int ParseGameNumber(const char* text);

}  // namespace vx
