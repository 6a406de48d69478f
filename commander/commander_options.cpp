#include "commander/commander_options.h"

#include "platform/program_info.h"

namespace vx {

namespace {

constexpr const char* COMMANDER_HELP =
    "Usage: vxshell\n"
    "       vxshell --help | --version\n"
    "\n"
    "Lists the game files of one directory with one extension, by game number, each\n"
    "with the description from its first three lines, and starts vxreader on the\n"
    "game whose number is typed. Needs a terminal of at least 80 x 24.\n"
    "\n"
    "Keys:  digits, Enter  view game number N\n"
    "       F1             set the extension      F2  set the directory\n"
    "       F3             one or two lines a game\n"
    "       PgDn, PgUp     next, previous page\n"
    "       ESC            save the extension and directory in vxshell.dir, and end\n"
    "See vxshell(1).\n";

}  // namespace

std::optional<int> AnswerCommanderOptions(int argc, const char* const* argv) {
    return AnswerInfoOption(argc, argv, {"vxshell", COMMANDER_HELP});
}

}  // namespace vx
