/*
 * Answers a command line that asks about the checker itself by handing the arguments, with the
 * program's name and help text, to AnswerInfoOption and passing its answer back.
 */
#include "checker/checker_options.h"

#include "platform/program_info.h"

namespace vx {

namespace {

// The statuses promised here are settled in ReportWriter::Add and the line forms in
// game_check.cpp, so change them together.
constexpr const char* CHECKER_HELP =
    "Usage: vxcheck FILE...\n"
    "       vxcheck --help | --version\n"
    "\n"
    "Replays each game file with the viewer's own reader and rules, with no screen.\n"
    "For each file: '== FILE', a line a half-move ('12w e2-e4: played',\n"
    "'12b e7-e5: refused MESSAGE', '40b 1-0: end') and 'final' with the placement\n"
    "of the last position.\n"
    "A PGN file (*.pgn, or a file that begins with '[') gives one '== FILE#N' block\n"
    "a game. Refusals also go to standard error as\n"
    "'FILE:LINE:COLUMN: error: 12w TEXT: MESSAGE'.\n"
    "Exit status: 0 nothing refused, 1 a half-move was refused, 2 a file could not\n"
    "be opened or is not valid PGN.\n"
    "See vxcheck(1).\n";

}  // namespace

std::optional<int> AnswerCheckerOptions(int argc, const char* const* argv) {
    return AnswerInfoOption(argc, argv, {"vxcheck", CHECKER_HELP});
}

}  // namespace vx
