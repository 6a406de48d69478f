#pragma once
// The opening names chessops finds for a PGN file's games (tools/gen-games/opening-oracle.mjs),
// for the tests that compare the viewer's names with another reader of the data and the rules.
#include <string>
#include <vector>

namespace vx::test {

// Whether node and chessops (tools/gen-games/node_modules, from `scripts/setup --tests`) are there.
bool OpeningOracleAvailable();

// One line a game for the first `games` games of `pgn` after move `move`:
// "N<TAB>ECO<TAB>name", or "N<TAB>-<TAB>-" for a game without a named position. On failure,
// empty, with `error` holding what the script wrote.
std::vector<std::string> OpeningOracle(const std::string& pgn, int games, int move, std::string& error);

}  // namespace vx::test
