#pragma once
// Between PGN and the game text form: writing a record as a game text file (import) and a
// game text record as PGN (export).
#include <string>
#include <string_view>
#include <vector>

#include "chess/pgn/pgn_game.h"
#include "chess/rules/legal_moves.h"
#include "chess/replay/game_record.h"

namespace vx {

// What the header lines of a game text file carry: the three description lines, and the tags
// of the tag lines after them.
struct GameHeaders {
    std::string white, black, event, site, date;
    std::vector<PgnTag> tags;  // every tag as read, in UTF-8, in order
};

// The headers from PGN tags, unknown values ('?') left empty in the description.
GameHeaders HeadersFromTags(const std::vector<PgnTag>& tags);

// The headers from a game text file's first lines: @White, @Black, @Event, Site, Date (a part
// with a comma of its own in quotes), then one line a tag, "@Name value". Where tag lines are
// there, the description comes from them.
GameHeaders HeadersFromGameText(std::string_view bytes);

// Writes a PGN-filled record, whose half-moves are `moves`, as a game text file: three
// description lines and a line for each tag, short notation (from-to form for a game the
// short-notation conversion would misread), note marks and comment lines; the tag summary
// the record starts with is left to the tag lines. The text is read back and compared with
// the record; false with `error` when the two differ.
bool WriteGameText(const GameRecord& record, const std::vector<Move>& moves, const GameHeaders& headers,
                   std::string& text, std::string& error);

// Writes a loaded game text record as one PGN game: the file's tags as it has them (without
// tag lines, the Seven Tag Roster from the description lines and the opening's name), the
// moves and the comments, the tag summary left out. False with `error` (and the PGN of the
// moves before it) at a half-move that is not legal.
bool ExportPgn(const GameRecord& record, const GameHeaders& headers, std::string& pgn, std::string& error);

// Whether two records hold the same moves, notes, promotions and comment lines.
bool SameGame(const GameRecord& a, const GameRecord& b);

}  // namespace vx
