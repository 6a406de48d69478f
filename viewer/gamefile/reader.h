#pragma once
// Reading a game text file into the game record.
#include <cstdint>
#include <span>
#include <string>

#include "viewer/gamefile/game_record.h"

namespace vx {

// Empties the record, fills it from the file and converts short notation.
// 0 when the file was read (also with no moves), -1 when it can't be opened.
int16_t LoadGame(GameRecord& game, const std::string& gameFileName);

// The same reading, from bytes already in memory (the checker's and fuzzers' way in).
void LoadGameFromBytes(GameRecord& game, std::span<const char> bytes);

}  // namespace vx
