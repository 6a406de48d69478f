// vxshell: lists the game files of one directory and starts the viewer on the one chosen.
#include <cstdio>

#include "commander/commander.h"
#include "commander/commander_options.h"

int main(int argc, char** argv) {
    if (const auto status = vx::AnswerCommanderOptions(argc, argv)) return *status;
    auto console = vx::OpenTerminalConsole();
    if (!console) {
        std::fprintf(stderr, "vxshell: needs a terminal on standard input and output, and a TERM it knows\n");
        return 1;
    }
    vx::CommanderContext cx(*console);
    const int status = vx::RunCommander(cx);
    console.reset();  // the terminal as it was before the exit
    return status;
}
