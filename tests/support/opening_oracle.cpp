/*
 * Runs a node script through the shell, with its output sent to a temporary file, and returns that
 * file's lines or, on failure, its whole text as the error.
 */
#include "tests/support/opening_oracle.h"

#include <cstdlib>
#include <filesystem>
#include <sstream>

#include "tests/support/run_program.h"

namespace vx::test {

namespace {

std::string OracleDir() { return SourceDir() + "/tools/gen-games"; }

}  // namespace

bool OpeningOracleAvailable() {
    return std::system("node --version >/dev/null 2>&1") == 0 &&
           std::filesystem::exists(OracleDir() + "/node_modules/chessops");
}

std::vector<std::string> OpeningOracle(const std::string& pgn, int games, int move, std::string& error) {
    TempDir dir;
    const std::string out = dir.File("oracle.txt");
    // The shell changes directory first, so a relative `pgn` would be looked up from the script's
    // directory. Standard error joins the same file, which is how a failure's message reaches
    // `error`.
    const std::string command = "cd '" + OracleDir() + "' && node opening-oracle.mjs '" + SourceDir() +
                                "/assets/openings' '" + pgn + "' " + std::to_string(games) + " " +
                                std::to_string(move) + " > '" + out + "' 2>&1";
    const int status = std::system(command.c_str());
    std::vector<std::string> lines;
    std::istringstream text(dir.Read("oracle.txt"));
    for (std::string line; std::getline(text, line);) lines.push_back(line);
    // `error` is left untouched on success.
    if (status == 0) return lines;
    error = dir.Read("oracle.txt");
    return {};
}

}  // namespace vx::test
