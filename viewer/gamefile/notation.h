#pragma once
// Short notation (e4 Nf6 exd5 O-O) rewritten into from-to form on loading.
#include "viewer/gamefile/game_record.h"

namespace vx {

// Converts every move text in place when White's first move is in short notation.
void ConvertShortNotation(GameRecord& game);

}  // namespace vx
