#pragma once
// Between PGN and the game text form: writing a record as a game text file (import) and a
// game text record as PGN (export).
#include <string>
#include <string_view>
#include <vector>

#include "chess/pgn_game.h"
#include "chess/legal_moves.h"
#include "chess/game_record.h"

namespace vx {

// What the three header lines of a game text file carry.
struct GameHeaders {
    std::string white, black, event, site, date;
};

// The headers from PGN tags, unknown values ('?') left empty.
GameHeaders HeadersFromTags(const std::vector<PgnTag>& tags);

// The headers from a game text file's first lines: @White, @Black, @Event, Site, Date.
GameHeaders HeadersFromGameText(std::string_view bytes);

// Writes a PGN-filled record, whose half-moves are `moves`, as a game text file: three header
// lines, short notation (from-to form for a game the short-notation conversion would misread),
// note marks and comment lines. The text is read back and compared with the record; false
// with `error` when the two differ.
bool WriteGameText(const GameRecord& record, const std::vector<Move>& moves, const GameHeaders& headers,
                   std::string& text, std::string& error);

// Writes a loaded game text record as one PGN game. False with `error` (and the PGN of the
// moves before it) at a half-move that is not legal.
bool ExportPgn(const GameRecord& record, const GameHeaders& headers, std::string& pgn, std::string& error);

// Whether two records hold the same moves, notes, promotions and comment lines.
bool SameGame(const GameRecord& a, const GameRecord& b);

}  // namespace vx
